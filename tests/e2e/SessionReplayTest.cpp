// A session recorded as the window records it (pointer clicks, a game key, the player's input,
// the application sent away and back) replays headless with the same trace; a setting changed
// between the recording and the replay is reported at the first frame whose state departs.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameKeys.h"
#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"
#include "platform/app/Screen.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/StateHash.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedNetwork.h"
#include "support/EngineTest.h"

namespace {

using nlohmann::json;

class Lines final : public engine::TraceSink {
public:
    void Write(const engine::TraceRecord& r) override {
        // The window's and the runner's own lines and records are not the game's.
        if (r.kind == "step") return;
        if (r.kind == "log")
            for (auto& [k, v] : r.fields)
                if (k == "message") {
                    const std::string& m = std::get<std::string>(v);
                    if (m.rfind("Record: ", 0) == 0 || m.rfind("Scenario: ", 0) == 0) return;
                }
        lines.push_back(engine::ToJsonLine(r));
    }
    std::vector<std::string> lines;
};

class SessionReplayTest : public testing_support::EngineTest {
protected:
    // What the game sets up for a recorded window and for its headless replay: the simulated link
    // answers the reachability probe, so neither side waits on this machine's network. With
    // `offline` the link is down from the start on both sides (the no-internet panel shows).
    void Start() {
        E().SetBuildList(scenes::GameBuildList());
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        hub.SetProbeAnsweredByLink(true);
        if (remote) remote->UseIn(hub);
        engine::Trace::RemoveSink(trace);
        engine::Trace::AddSink(trace);
        if (offline) {
            sdk::NetworkSimulation down = hub.simulation().network;
            down.down = true;
            hub.networkSimulator().Set(down, E().unscaledTime());
        }
    }
    ~SessionReplayTest() override { engine::Trace::RemoveSink(trace); }

    // Clicks a shown button with the pointer, down in one frame's gap and up in the next.
    static void Point(const char* name, bool down) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_TRUE(go) << name;
        engine::UiElement el;
        ASSERT_TRUE(engine::UiLayout::RectOf(*go, el)) << name;
        const engine::Vector2 at{el.rect.x + el.rect.width / 2, el.rect.y + el.rect.height / 2};
        if (down)
            engine::EventSystem::PointerDown(at);
        else
            engine::EventSystem::PointerUp(at);
    }

    // The front-end's loop for `frames` frames, with the recorder told what happens.
    json Record(int frames, const std::string& scene = "GamePlay") {
        Start();
        engine::SceneManager::LoadScene(scene);
        app::SessionRecorder::Start start;
        start.scene = scene;
        start.seed = sdk::ServiceHub::Get().simulation().seed;
        start.settingsHash = app::SettingsHash(sdk::DefaultConfigDir());
        start.version = "test";
        app::SessionRecorder rec(start);
        rec.Listen();
        for (int f = 1; f <= frames; ++f) {
            engine::Screen::SetResolution(1280, 720);
            rec.Screen(1280, 720);
            if (f == 70 && scene == "GamePlay") Point("RetryButton", true);
            if (f == 72 && scene == "GamePlay") Point("RetryButton", false);
            if (f == 75) {
                rec.Key("Return");
                app::PressGameKey(*app::FindGameKey("Return"));
            }
            if (f == 90 || f == 110) {
                rec.App(f == 90);
                E().SetApplicationBackground(f == 90);
            }
            rec.BeforeInput();
            if (auto* input = engine::FindObjectOfType<engine::CharacterInput>()) {
                if (f == 10) input->SetMoveInput({0.25f, 1});
                if (f == 40) input->SetMoveInput({});
                if (f == 20) input->SetLookInput({0.5f, -0.1f});
                if (f == 30) input->SetLookInput({});
                if (f == 45) input->SetJump(true);
            }
            rec.AfterInput();
            Step(rec.frameSeconds());
            rec.FrameDone(E());
        }
        return rec.Scenario();
    }

    app::ScenarioResult Replay(const json& scenario) {
        RestartEngine();
        trace->lines.clear();
        Start();
        return runner.RunText(scenario.dump(), E());
    }

    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    bool offline = false;
    std::shared_ptr<Lines> trace = std::make_shared<Lines>();
    app::ScenarioRunner runner;
};

std::string Notes(const app::ScenarioResult& r) {
    std::string notes;
    for (auto& n : r.notes) notes += n + "\n";
    return notes;
}

TEST_F(SessionReplayTest, ARecordedSessionReplaysWithTheSameTrace) {
    offline = true;  // the session presses the no-internet panel's RETRY
    const json scenario = Record(150);
    const std::vector<std::string> recorded = trace->lines;
    // The session as semantic steps, with what the replay needs to repeat it.
    const std::string text = scenario["steps"].dump();
    for (const char* step :
         {R"({"click":"RetryButton"})", R"({"key":"Return"})", R"({"app":"background"})", R"({"app":"foreground"})",
          R"({"move":[0.25,1.0]})", R"({"jump":true})", R"({"screen":[1280,720]})"})
        EXPECT_NE(text.find(step), std::string::npos) << step << " in " << text;
    EXPECT_EQ(scenario["stateHashes"].size(), 150u);
    EXPECT_EQ(scenario["seed"], sdk::ServiceHub::Get().simulation().seed);

    const app::ScenarioResult r = Replay(scenario);
    ASSERT_TRUE(r.ok()) << Notes(r);
    ASSERT_EQ(trace->lines.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(trace->lines[i], recorded[i]) << "record " << i;
}

TEST_F(SessionReplayTest, APlantedSettingIsReportedAtTheFirstFrameThatDeparts) {
    const json scenario = Record(400, "_splash");
    ExpectLog(engine::LogType::Error, "Scenario: the replay departs from the recording at frame ");
    // The same session with one setting changed: where does the state first differ?
    auto planted = [] {
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        sdk::SimulationSettings sim = hub.simulation();
        sim.admob.initLatency = 2.5;  // was 0.5: the first network starts later
        hub.Configure(hub.build(), sim);
    };
    json unchecked = scenario;
    unchecked.erase("stateHashes");
    unchecked.erase("seed");
    RestartEngine();
    Start();
    planted();
    std::vector<std::string> hashes;
    runner.SetFrameHook(
        [&hashes](engine::Engine& e) { hashes.push_back(engine::StateHashText(engine::StateHash(e))); });
    ASSERT_TRUE(runner.RunText(unchecked.dump(), E()).ok());
    runner.SetFrameHook({});
    std::size_t first = 0;
    while (first < hashes.size() && hashes[first] == scenario["stateHashes"][first]) ++first;
    ASSERT_LT(first, hashes.size()) << "the planted setting changes the state within the session";
    EXPECT_GT(first, 0u) << "and not before its first frame";

    RestartEngine();
    trace->lines.clear();
    Start();
    planted();
    json replayed = scenario;
    replayed.erase("seed");  // as planted
    const app::ScenarioResult r = runner.RunText(replayed.dump(), E());
    ASSERT_EQ(r.failures, 1) << Notes(r);
    EXPECT_NE(r.notes[0].find("departs from the recording at frame " + std::to_string(first + 1) + ", in step "),
              std::string::npos)
        << r.notes[0];
}

TEST_F(SessionReplayTest, OtherSettingsOrAnotherBuildAreSaid) {
    json scenario = Record(5);
    scenario["settingsHash"] = "0000000000000000";
    scenario["version"] = "0.0.1 (commit old)";
    runner.SetBuildVersion("0.1.0 (commit new)");
    const app::ScenarioResult r = Replay(scenario);
    EXPECT_TRUE(r.ok()) << Notes(r);
    EXPECT_TRUE(log->Contains("differ from the recording's (hash 0000000000000000)")) << log->Dump();
    EXPECT_TRUE(log->Contains("recorded by the build 0.0.1 (commit old), replayed by 0.1.0 (commit new)"));
}

}  // namespace
