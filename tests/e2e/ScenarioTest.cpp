// Whole-game scenarios from tests/e2e/scenarios, plus the runner's own refusals.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using testing_support::EngineTest;

namespace {

const std::filesystem::path kScenarios = std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/scenarios";

class ScenarioTest : public EngineTest {
protected:
    ScenarioTest() { StartGame(); }
    // As the game's own start: the scenes, and the remote values the game fetches at launch.
    void StartGame() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
    app::ScenarioRunner runner;
};

TEST_F(ScenarioTest, EveryScenarioFileHolds) {
    for (auto& f : std::filesystem::directory_iterator(kScenarios)) {
        if (f.path().extension() != ".json") continue;
        SCOPED_TRACE(f.path().filename().string());
        RestartEngine();
        StartGame();
        app::ScenarioResult r = runner.RunFile(f.path(), E());
        std::string notes;
        for (auto& n : r.notes) notes += n + "\n";
        EXPECT_TRUE(r.ok()) << notes;
        EXPECT_GT(r.steps, 0);
    }
}

TEST_F(ScenarioTest, FailedExpectationsAndBadStepsAreCountedNotThrown) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    app::ScenarioResult r = runner.RunText(R"({"scene":"_splash","steps":[
        {"expect":{"scene":"GamePlay"}},
        {"expect":{"object":"NoSuchThing"}},
        {"teleport": 3},
        {"wait": "soon"},
        {"expect":{"pref":"Cash","int":50}}]})",
                                           E());
    EXPECT_EQ(r.steps, 5);
    EXPECT_EQ(r.failures, 5);
    for (const char* text : {"not found", "unknown or malformed step 'teleport'", "'wait'"})
        EXPECT_TRUE(log->Contains(text)) << text << "\n" << log->Dump();
}

TEST_F(ScenarioTest, MalformedScenarioTextIsOneFailure) {
    ExpectLog(engine::LogType::Error, "Scenario: not a scenario");
    ExpectLog(engine::LogType::Error, "Scenario: malformed scenario");
    for (const char* text : {"", "{", "[1,2]", R"({"steps": 3})", R"({"scene": 5, "steps": []})"}) {
        app::ScenarioResult r = runner.RunText(text, E());
        EXPECT_EQ(r.failures, 1) << text;
    }
}

}  // namespace
