// A failed step leaves its evidence beside the trace: the object tree with each object's active
// state and components, and the last log lines, for the step that failed and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/LocalRemoteConfig.h"
#include "app/ScenarioEvidence.h"
#include "app/ScenarioRunner.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "support/EngineTest.h"

namespace {

using nlohmann::json;

// Runs a scenario with a failing click and reads back the evidence file it leaves, then checks
// that an untraced failure writes nothing and that a direct dump cuts its log. The fixture gives
// the engine the game's scenes, local remote values and a temporary directory. Evidence depends on
// SetEvidenceTrace being called before the run: the first test does so with a path in that
// directory, the second does not and expects the directory to stay empty.
class ScenarioEvidenceTest : public testing_support::EngineTest {
protected:
    ScenarioEvidenceTest() {
        E().SetBuildList(scenes::GameBuildList());
        // Members with initialisers are built before this body runs, so the endpoint has already
        // been tried; a null pointer leaves the hub as it was.
        if (remote) remote->UseIn(sdk::ServiceHub::Get());
    }
    // The remote values the splash fetches, served as ./play serves them.
    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    testing_support::TempDir dir;
    app::ScenarioRunner runner;
};

// Searches depth first, testing an object before its children, so the first match in tree order
// wins. The pointer leads into the caller's json and lasts only as long as that does; null means
// no match at any depth.
const json* FindObject(const json& list, const std::string& name) {
    for (const json& o : list) {
        if (o["name"] == name) return &o;
        if (const json* found = FindObject(o["children"], name)) return found;
    }
    return nullptr;
}

TEST_F(ScenarioEvidenceTest, AFailedStepWritesTheStateBesideTheTrace) {
    ExpectLog(engine::LogType::Error, "Scenario: step 3");
    ExpectLog(engine::LogType::Error, "EventSystem: no active button");
    const auto trace = dir.path() / "run.jsonl";
    runner.SetEvidenceTrace(trace);
    std::vector<std::filesystem::path> shots;
    runner.SetEvidenceShot([&shots](const std::filesystem::path& png) { shots.push_back(png); });
    const app::ScenarioResult r = runner.RunText(R"({"scene": "_splash", "steps": [
        {"wait": 4}, {"expect": {"scene": "_main_menu"}}, {"click": "NoSuchButton"}, {"wait": 0.5}]})",
                                                 E());
    ASSERT_EQ(r.failures, 1);
    EXPECT_FALSE(std::filesystem::exists(app::EvidencePath(trace, "1", ".json"))) << "only the failed step";
    // Steps are numbered from 1 and named as text, so the click, third in the list, is "3".
    const auto file = app::EvidencePath(trace, "3", ".json");
    EXPECT_EQ(file.filename(), "run.jsonl.failure-step3.json");
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const json dump = json::parse(in);
    EXPECT_EQ(dump["step"], "3");
    EXPECT_NE(dump["note"].get<std::string>().find("no clickable button 'NoSuchButton'"), std::string::npos);
    EXPECT_EQ(dump["scene"], "_main_menu");
    EXPECT_GT(dump["frame"].get<long>(), 200);
    // The tree: scenes, objects with their flags and components, children nested.
    ASSERT_TRUE(dump["scenes"].is_array());
    const json* play = nullptr;
    for (const json& s : dump["scenes"])
        if (!play) play = FindObject(s["objects"], "PlayButton");
    ASSERT_TRUE(play) << "the menu's play button is in the tree";
    EXPECT_EQ((*play)["activeInHierarchy"], true);
    bool button = false;
    for (const json& c : (*play)["components"]) button = button || c["type"] == "Button";
    EXPECT_TRUE(button) << play->dump();
    // The last log lines, the failure's own among them, at most 200.
    const json& lines = dump["log"];
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), app::kEvidenceLogLines);
    ASSERT_GE(lines.size(), 2u);
    // The click logs its own error before the runner reports the step, hence last but one here and
    // last below.
    EXPECT_NE(lines[lines.size() - 2].get<std::string>().find("no active button named 'NoSuchButton'"),
              std::string::npos)
        << lines.dump(1);
    EXPECT_NE(lines.back().get<std::string>().find("Scenario: step 3 (click)"), std::string::npos) << lines.back();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0], app::EvidencePath(trace, "3", ".png"));
}

TEST_F(ScenarioEvidenceTest, NoTraceNoEvidence) {
    ExpectLog(engine::LogType::Error, "Scenario: step 1");
    const app::ScenarioResult r = runner.RunText(R"({"steps": [{"expect": {"scene": "GamePlay"}}]})", E());
    EXPECT_EQ(r.failures, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ScenarioEvidenceTest, KeepsOnlyTheLastLogLines) {
    testing_support::TempDir out;
    std::vector<std::string> logs;
    for (int i = 0; i < 450; ++i) logs.push_back("line " + std::to_string(i));
    const auto file = out.path() / "dump.json";
    ASSERT_TRUE(app::WriteStateDump(file, E(), "1", "note", logs));
    std::ifstream in(file);
    const json dump = json::parse(in);
    ASSERT_EQ(dump["log"].size(), app::kEvidenceLogLines);
    EXPECT_EQ(dump["log"].front(), "line 250");
    EXPECT_EQ(dump["log"].back(), "line 449");
}

}  // namespace
