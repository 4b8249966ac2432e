// The ad inspector over whole seeded games: its dump compared with a golden file, and its unit
// states. MISCHIEF_UPDATE_GOLDEN=1 rewrites the golden files from the run instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "ads/AdCallController.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"
#include "support/EngineTest.h"

using testing_support::EngineTest;

namespace {

const std::filesystem::path kCases = std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/inspector";

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AdInspectorTest : public EngineTest {
protected:
    ~AdInspectorTest() override { app::AdInspector::Uninstall(); }

    // The config folder's settings with the first network's consent still required and no form
    // to settle it: every request goes out before consent.
    void StartGame(bool consentRequired) {
        const std::filesystem::path dir = sdk::DefaultConfigDir();
        sdk::BuildSettings build = sdk::LoadBuildSettings(dir / "build_settings.json");
        sdk::SimulationSettings sim = sdk::LoadSimulationSettings(dir / "simulation.json");
        if (consentRequired) {
            sim.admob.consentStatus = "required";
            sim.admob.consentFormAvailable = false;
        }
        sdk::ServiceHub::Get().Configure(build, sim);
        inspector = app::AdInspector::Install(build, sim);
        E().SetBuildList(scenes::GameBuildList());
        if (remote) remote->UseIn(sdk::ServiceHub::Get());
    }

    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    std::shared_ptr<app::AdInspector> inspector;
    app::ScenarioRunner runner;
};

TEST_F(AdInspectorTest, SeededRunDumpsAsItsGoldenFile) {
    ASSERT_TRUE(remote);
    StartGame(true);
    app::ScenarioResult r = runner.RunFile(kCases / "reward_twice_before_consent.json", E());
    std::string notes;
    for (auto& n : r.notes) notes += n + "\n";
    ASSERT_TRUE(r.ok()) << notes << inspector->Dump()["requests"].dump(1);
    const std::string dump = inspector->Dump().dump(2) + "\n";
    const std::filesystem::path golden = kCases / "reward_twice_before_consent.dump.json";
    if (const char* u = std::getenv("MISCHIEF_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::ofstream(golden) << dump;
        GTEST_SKIP() << "golden file rewritten: " << golden;
    }
    EXPECT_EQ(dump, ReadText(golden)) << "rerun with MISCHIEF_UPDATE_GOLDEN=1 to accept a deliberate change";

    // What the golden file must show, said again so a careless rewrite cannot lose it.
    const nlohmann::json d = inspector->Dump();
    ASSERT_FALSE(d["requests"].empty());
    const nlohmann::json& q = d["requests"].back();
    EXPECT_TRUE(q["beforeConsent"].get<bool>());
    EXPECT_EQ(q["rewards"]["delivered"], 2);
    EXPECT_EQ(q["rewards"]["ignored"], 1);
    EXPECT_EQ(q["rewards"]["granted"], 1);
    bool maxShown = false;
    for (const auto& a : q["attempts"]) maxShown = maxShown || (a["network"] == "max" && a["outcome"] != "noFill");
    EXPECT_TRUE(maxShown) << q.dump(2);
}

TEST_F(AdInspectorTest, EveryUnitIsListedIdleBeforeAnyRequest) {
    StartGame(false);
    const auto& units = inspector->units();
    ASSERT_EQ(units.size(), 11u);
    for (const app::InspectedUnit& u : units)
        EXPECT_EQ(u.state, app::AdUnitState::Idle) << u.network << " " << u.format;
    EXPECT_TRUE(inspector->requests().empty());
}

TEST_F(AdInspectorTest, TheInspectStepWritesTheDumpSoFarAndNeedsAnInspector) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "inspect_step.json";
    std::filesystem::remove(file);
    const std::string scenario = R"({"scene":"_splash","steps":[{"wait":1},{"inspect":")" + file.string() + R"("}]})";
    {
        SCOPED_TRACE("without an inspector");
        ExpectLog(engine::LogType::Error, "this run has no ad inspector");
        StartGame(false);
        app::AdInspector::Uninstall();
        EXPECT_EQ(runner.RunText(scenario, E()).failures, 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    RestartEngine();
    StartGame(false);
    ASSERT_TRUE(runner.RunText(scenario, E()).ok());
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), inspector->Dump());
    ExpectLog(engine::LogType::Error, "'inspect' takes a file name");
    EXPECT_EQ(runner.RunText(R"({"scene":"_splash","steps":[{"inspect":""}]})", E()).failures, 1);
}

TEST_F(AdInspectorTest, CallbacksOffTheMainThreadAreMarkedWithTheirHop) {
    ASSERT_TRUE(remote);
    StartGame(false);
    struct Records final : engine::TraceSink {
        int offMain = 0;
        void Write(const engine::TraceRecord& r) override {
            for (const auto& [k, v] : r.fields)
                if (k == "thread" && v == engine::TraceValue(std::string("network"))) ++offMain;
        }
    };
    auto records = std::make_shared<Records>();
    engine::Trace::AddSink(records);
    // The first network serves the hint and raises its callbacks on its own thread.
    const app::ScenarioResult r = runner.RunFile(
        std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/scenarios/rewarded_hint_reward_twice.json", E());
    engine::Trace::RemoveSink(records);
    ASSERT_TRUE(r.ok());
    ASSERT_FALSE(inspector->requests().empty());
    int marked = 0;
    for (const app::InspectedEvent& e : inspector->requests().back().lifecycle) {
        if (e.network != "admob" || e.event == "show") continue;  // the show is the game's own call
        EXPECT_TRUE(e.offMainThread) << e.event;
        EXPECT_GE(e.hopMs, 0) << e.event;
        marked += e.offMainThread;
    }
    EXPECT_GT(marked, 0);
    EXPECT_GT(records->offMain, 0) << "the trace's records say so too";
}

// The steps that bring the seeded game to the play screen with its ads loaded.
std::string ToThePlayScreen() {
    nlohmann::json s = nlohmann::json::parse(ReadText(kCases / "reward_twice_before_consent.json"));
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& step : s["steps"]) {
        if (step.contains("sim")) continue;
        steps.push_back(step);
        if (step.contains("click") && step["click"] == "AcceptButton") break;
    }
    return nlohmann::json{{"scene", "_splash"}, {"steps", steps}}.dump();
}

TEST_F(AdInspectorTest, AKnobSetWhileRunningActsOnTheNextRequest) {
    ASSERT_TRUE(remote);
    StartGame(false);
    ASSERT_TRUE(runner.RunText(ToThePlayScreen(), E()).ok());
    auto lastEvents = [this] {
        std::string events;
        for (const app::InspectedEvent& e : inspector->requests().back().lifecycle) events += e.event + " ";
        return events;
    };
    // Frames until `done`, at most three seconds of them (the loading-ad screen runs on real time).
    auto stepUntil = [this](const std::function<bool()>& done) {
        for (int f = 0; f < 180 && !done(); ++f) Step();
        return done();
    };
    using BrimCode::AdsManager::AdCallController;
    AdCallController::ShowRewardedVideo([] {});
    ASSERT_TRUE(stepUntil([] { return sdk::SimulatedAdScreen::Current() != nullptr; }))
        << "the first request shows its ad";
    sdk::SimulatedAdScreen::Current()->Close();
    for (int f = 0; f < 300; ++f) Step();
    const std::size_t before = inspector->requests().size();
    EXPECT_EQ(lastEvents().find("show_failed"), std::string::npos) << lastEvents();

    // The overlay's setter, on both networks: whichever serves the next request fails to show it.
    ASSERT_EQ(app::SetAdFault("admob", "failToShow", "true"), "");
    ASSERT_EQ(app::SetAdFault("max", "failToShow", "true"), "");
    AdCallController::ShowRewardedVideo([] {});
    ASSERT_TRUE(stepUntil([&] { return lastEvents().find("show_failed") != std::string::npos; })) << lastEvents();
    ASSERT_GT(inspector->requests().size(), before);
    EXPECT_EQ(sdk::SimulatedAdScreen::Current(), nullptr);
    EXPECT_NE(lastEvents().find("show_failed"), std::string::npos) << lastEvents();
    EXPECT_EQ(lastEvents().find("open"), std::string::npos) << lastEvents();

    // A bad knob changes nothing and says which.
    EXPECT_NE(app::SetAdFault("max", "reward", "\"sometimes\"").find("reward"), std::string::npos);
    EXPECT_NE(app::SetAdFault("unity", "noFill", "true").find("unity"), std::string::npos);
    EXPECT_EQ(sdk::ServiceHub::Get().maxSimulator().faults().reward, "once");
}

}  // namespace
