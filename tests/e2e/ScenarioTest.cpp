// Whole-game scenarios from tests/e2e/scenarios, plus the runner's own refusals.
#include <gtest/gtest.h>

#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "platform/app/Network.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "scenes/GameScenes.h"
#include "sdk/MaxSdk.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedMax.h"
#include "support/EngineTest.h"

using testing_support::EngineTest;

namespace {

// Drives the whole game through the scenario runner: first with each JSON file of the scenarios
// folder, then with short inline texts that mostly must fail in a set way. The fixture sets up the
// scenes and local remote values, and Steps wraps bare list items into a scenario on the splash,
// while tests of the outer format hand their full text to RunText. Results are judged by the
// failure and step counts and by the captured log, and for waits and simulator steps also by the
// clocks and the hub's state afterwards.
const std::filesystem::path kScenarios = std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/scenarios";

class ScenarioTest : public EngineTest {
protected:
    ScenarioTest() { StartGame(); }
    // As ./play starts the game: the scenes, and the config folder's remote values served on
    // loopback by the same local endpoint, which the game then fetches from.
    void StartGame() {
        // The build list and the hub's remote source are set together so that a test can repeat
        // both after RestartEngine.
        E().SetBuildList(scenes::GameBuildList());
        if (remote) remote->UseIn(sdk::ServiceHub::Get());
    }
    // Started before the constructor body calls StartGame, and kept across engine restarts, so
    // each new start points the hub at the same endpoint. It may be null, which StartGame
    // tolerates and the scenario file test reports.
    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    app::ScenarioRunner runner;

    std::string Notes(const app::ScenarioResult& r) {
        std::string notes;
        for (auto& n : r.notes) notes += n + "\n";
        return notes;
    }
    // A scenario of these steps (JSON list items) on the splash.
    app::ScenarioResult Steps(const std::string& steps) {
        // The items are pasted between the brackets unchanged, so the caller supplies the commas
        // between them.
        return runner.RunText(R"({"scene":"_splash","steps":[)" + steps + "]}", E());
    }
};

TEST_F(ScenarioTest, EveryScenarioFileHolds) {
    ASSERT_TRUE(remote) << "the local remote-config endpoint did not start";
    // Only files directly in the folder are visited, in no guaranteed order.
    for (auto& f : std::filesystem::directory_iterator(kScenarios)) {
        if (f.path().extension() != ".json") continue;
        SCOPED_TRACE(f.path().filename().string());
        // A fresh engine for each file keeps one scenario's state from deciding the next one's
        // result, whatever the order. StartGame has to follow, to set the new engine up.
        RestartEngine();
        StartGame();
        app::ScenarioResult r = runner.RunFile(f.path(), E());
        EXPECT_TRUE(r.ok()) << Notes(r);
        // A file with an empty step list would have no failures and pass; this makes it fail.
        EXPECT_GT(r.steps, 0);
    }
}

TEST_F(ScenarioTest, FailedExpectationsAndBadStepsAreCountedNotThrown) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    app::ScenarioResult r = Steps(R"(
        {"expect":{"scene":"GamePlay"}},
        {"expect":{"object":"NoSuchThing"}},
        {"teleport": 3},
        {"wait": "soon"},
        {"expect":{"pref":"Cash","int":50}})");
    EXPECT_EQ(r.steps, 5);
    // A failed step does not end the run: a wrong scene, a missing object, an unknown kind, a bad
    // value and an unset pref each add one failure.
    EXPECT_EQ(r.failures, 5);
    for (const char* text : {"not found", "unknown step 'teleport'", "'wait' takes a number", "pref 'Cash' is not set"})
        EXPECT_TRUE(log->Contains(text)) << text << "\n" << log->Dump();
}

TEST_F(ScenarioTest, TheNetworkStepTakesUpDownOrAFlapAndRefusesTheRest) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    // The first three steps are refused and the other five must hold, which gives the 3 failures
    // below. With one second up and one down, changes to "up" lie two seconds apart, so the 1.5
    // second wait can take in no more than one.
    app::ScenarioResult r = Steps(R"(
        {"network": "sideways"},
        {"network": {"flap": 3}},
        {"network": {"flapUpSeconds": 5000}},
        {"network": "down"},
        {"expect": {"trace": "network", "field": "link", "equals": "down", "count": 1}},
        {"network": {"flapUpSeconds": 1, "flapDownSeconds": 1}},
        {"waitReal": 1.5},
        {"expect": {"trace": "network", "field": "link", "equals": "up", "count": 1}})");
    EXPECT_EQ(r.failures, 3) << Notes(r);
    for (const char* text :
         {"'network' takes \"up\"", "unknown key 'flap'", "'network.flapUpSeconds' takes a number from 0 to 3600"})
        EXPECT_TRUE(log->Contains(text)) << text << "\n" << log->Dump();
}

TEST_F(ScenarioTest, MalformedScenarioTextIsOneFailure) {
    ExpectLog(engine::LogType::Error, "Scenario: not a scenario");
    ExpectLog(engine::LogType::Error, "Scenario: ");
    // The texts range from no valid JSON (empty, an unclosed brace) through a list at the top
    // level to objects whose 'steps' or 'scene' has the wrong type.
    for (const char* text : {"", "{", "[1,2]", R"({"steps": 3})", R"({"scene": 5, "steps": []})"}) {
        app::ScenarioResult r = runner.RunText(text, E());
        EXPECT_EQ(r.failures, 1) << text;
    }
}

// A key the runner does not know is never skipped: the scenario fails, naming it.
TEST_F(ScenarioTest, UnknownOrExtraKeysFailNamingTheKey) {
    ExpectLog(engine::LogType::Error, "Scenario: ");
    struct Case {
        const char* scenario;
        // Part of the error message that must appear in exactly one logged error.
        const char* named;
    };
    // Keys are checked for each network separately: 'servedBy' is known to 'max', where only its
    // value is wrong, but under 'admob' it is taken for an ad format and refused.
    const Case cases[] = {
        {R"({"steps":[{"expect":{"object":"PlayButton","colour":"red"}}]})",
         "unknown key 'colour' in a 'object' expectation"},
        {R"({"steps":[{"expect":{"sprite":"PlayButton"}}]})", "unknown expectation key 'sprite'"},
        {R"({"steps":[{"expect":{"pref":"Cash","int":50,"strict":true}}]})", "unknown key 'strict'"},
        {R"({"steps":[{"expect":{"log":"x","trace":"scene"}}]})", "both 'log' and 'trace'"},
        {R"({"steps":[{"click":"PlayButton","twice":true}]})", "unknown key 'twice' in a 'click' step"},
        {R"({"steps":[{"frames":1,"frozen":true}]})", "unknown key 'frozen' in a 'frames' step"},
        {R"({"steps":[{"wait":1,"click":"PlayButton"}]})", "both 'click' and 'wait'"},
        {R"({"steps":[{"sim":{"admob":{"rewarded":{"fill":0}}}}]})", "unknown key 'fill' in 'admob.rewarded'"},
        {R"({"steps":[{"sim":{"max":{"appOpen":{"fillRate":0}}}}]})", "unknown ad format 'appOpen' of 'max'"},
        {R"({"steps":[{"sim":{"max":{"reward":"sometimes"}}}]})", "'max.reward' is one of"},
        {R"({"steps":[{"sim":{"max":{"servedBy":3}}}]})", "'max.servedBy' takes a network name"},
        {R"({"steps":[{"sim":{"admob":{"servedBy":"AppLovin"}}}]})", "unknown ad format 'servedBy' of 'admob'"},
        {R"({"steps":[{"sim":{"weather":"rain"}}]})", "unknown key 'weather' in a 'sim' step"},
        {R"({"steps":[], "timeout": 3})", "unknown key 'timeout' in the scenario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        log->entries.clear();
        app::ScenarioResult r = runner.RunText(c.scenario, E());
        EXPECT_EQ(r.failures, 1) << Notes(r);
        EXPECT_EQ(log->Count(engine::LogType::Error, c.named), 1) << log->Dump();
    }
}

// Every number a scenario gives is bounded: out of range is a failed step, at once, instead of a
// run that never ends, an overflowing conversion, or an expectation that passes against nothing.
TEST_F(ScenarioTest, NumbersOutOfRangeAreRefusedNamingThem) {
    ExpectLog(engine::LogType::Error, "Scenario: ");
    struct Case {
        const char* scenario;
        const char* named;
    };
    // Two cases have values within their ranges. A wait of 3600 at 0.0001 seconds a frame needs
    // 36,000,000 frames, over the limit of 1000000 for a step. The int -2147483648 is the lowest
    // allowed, so it passes the range check and fails only because the pref is not set.
    const Case cases[] = {
        {R"({"steps":[{"wait": 1e7}]})", "'wait' takes a number from 0 to 3600"},
        {R"({"steps":[{"wait": 1e12}]})", "'wait' takes a number"},
        {R"({"steps":[{"wait": -1}]})", "'wait' takes a number"},
        {R"({"steps":[{"waitReal": 1e300}]})", "'waitReal' takes a number"},
        {R"({"steps":[{"frames": 99999999999}]})", "'frames' takes a whole number from 0 to 1000000"},
        {R"({"steps":[{"frames": 2.5}]})", "'frames' takes a whole number"},
        {R"({"frameSeconds": 1e-12, "steps":[{"wait": 1}]})", "'frameSeconds' takes a number from 0.0001 to 0.25"},
        {R"({"frameSeconds": 0.0001, "steps":[{"wait": 3600}]})", "a step runs at most 1000000"},
        {R"({"steps":[{"expect":{"pref":"Cash","int":1e40}}]})",
         "'int' takes a whole number from -2147483648 to 2147483647"},
        {R"({"steps":[{"expect":{"pref":"Cash","int":-2147483648}}]})", "pref 'Cash' is not set"},
        {R"({"steps":[{"expect":{"pref":"Cash","float":1e39}}]})", "'float' takes a number"},
        {R"({"steps":[{"expect":{"log":"x","count":-1}}]})", "'count' takes a whole number"},
        {R"({"steps":[{"move":[1e40, 0]}]})", "'move' takes [x, y], each from -1 to 1"},
        {R"({"steps":[{"sim":{"admob":{"rewarded":{"fillRate":2}}}}]})",
         "'admob.rewarded.fillRate' takes a number from 0 to 1"},
        {R"({"steps":[{"sim":{"max":{"banner":{"loadLatency":1e9}}}}]})", "'max.banner.loadLatency' takes a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Several cases share the text "'wait' takes a number"; with the earlier entries left in,
        // the second case would already count 2.
        log->entries.clear();
        app::ScenarioResult r = runner.RunText(c.scenario, E());
        EXPECT_EQ(r.failures, 1) << Notes(r);
        EXPECT_EQ(log->Count(engine::LogType::Error, c.named), 1) << log->Dump();
        EXPECT_LT(E().frameCount(), 10) << "nothing ran";
    }
}

// Printing or walking a value recurses; a file nested 75,000 levels deep is refused when read.
TEST_F(ScenarioTest, DeeplyNestedScenarioIsRefusedWhenRead) {
    ExpectLog(engine::LogType::Error, "Scenario: ");
    const int depth = 75000;
    // The brackets balance, so the text is well-formed JSON and only its depth can get it refused.
    const std::string text = R"({"steps":[{"click":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
    app::ScenarioResult r = runner.RunText(text, E());
    EXPECT_EQ(r.failures, 1);
    // Zero steps shows that the refusal came before the step list was taken up.
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error, "nested deeper than 64 levels"), 1) << log->Dump();
    // A scenario of ordinary depth still runs.
    EXPECT_TRUE(Steps(R"({"expect":{"scene":"_splash"}})").ok());
}

// A wait in a frozen game would pass no game time: an error, unless the step expects the freeze.
TEST_F(ScenarioTest, WaitInAFrozenGameNeedsTheStepToExpectTheFreeze) {
    ExpectLog(engine::LogType::Error, "Scenario: ");
    engine::GameObject* panel = engine::GameObject::Create("OfferPanel");
    engine::DontDestroyOnLoad(panel);  // outlives the scenario's scene load
    // The freeze is held in the panel's name, so the release further down must pass the same
    // object.
    engine::Time::Freeze(panel);
    // Taken before the refused wait and compared after the accepted one, so it shows that neither
    // moved the game clock.
    const double gameTime = E().time();
    app::ScenarioResult r = Steps(R"({"wait": 1})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
    EXPECT_EQ(log->Count(engine::LogType::Error, "'wait' while the game is frozen"), 1) << log->Dump();

    // Read after the refused step, so that only the accepted wait is measured.
    const double real = E().unscaledTime();
    r = Steps(R"({"wait": 1, "frozen": true})");
    EXPECT_TRUE(r.ok()) << Notes(r);
    EXPECT_NEAR(E().unscaledTime() - real, 1.0, 0.02) << "a second of real time passed";
    EXPECT_DOUBLE_EQ(E().time(), gameTime) << "and no game time";

    engine::Time::ReleaseFreeze(panel);
    log->entries.clear();
    // The key is checked both ways: true fails in a running game, while false, below, states the
    // ordinary case and passes.
    r = Steps(R"({"wait": 1, "frozen": true})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
    EXPECT_EQ(log->Count(engine::LogType::Error, "expected the game to be frozen"), 1) << log->Dump();
    r = Steps(R"({"wait": 0.5, "frozen": false})");
    EXPECT_TRUE(r.ok()) << Notes(r);
}

// A sim step sets the simulators' outcomes from then on; a step with one bad key sets nothing.
TEST_F(ScenarioTest, SimStepSetsSimulatorOutcomes) {
    ExpectLog(engine::LogType::Error, "Scenario: ");
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    // The configured values, kept to show that a field neither step names, the revenue, stays as
    // it was.
    const sdk::AdFormatSimulation configured = hub.simulation().admob.Format("rewarded");
    app::ScenarioResult r = Steps(R"(
        {"sim": {"admob": {"rewarded": {"fillRate": 0, "rewardRate": 0}}, "reachability": "none",
                 "remote": {"interstitial_enabled": false, "loading_seconds": 3, "label": "x"}}},
        {"sim": {"admob": {"rewarded": {"loadLatency": 7}}, "max": {"interstitial": {"fillRate": 0}}}})");
    ASSERT_TRUE(r.ok()) << Notes(r);
    const sdk::AdFormatSimulation f = hub.admobSimulator().Format("rewarded");
    EXPECT_EQ(f.fillRate, 0);
    EXPECT_EQ(f.rewardRate, 0);
    EXPECT_EQ(f.loadLatency, 7) << "a later step changes only what it names";
    EXPECT_EQ(f.revenueUsd, configured.revenueUsd);
    EXPECT_EQ(engine::Network::internetReachability(), engine::NetworkReachability::NotReachable);
    // Remote values read back as text whatever their JSON type: false gives "false" and 3 gives
    // "3".
    EXPECT_EQ(hub.firebaseSimulator().GetValue("interstitial_enabled").StringValue(), "false");
    EXPECT_EQ(hub.firebaseSimulator().GetValue("loading_seconds").StringValue(), "3");
    EXPECT_EQ(hub.firebaseSimulator().GetValue("label").StringValue(), "x");

    // The mediation network now fills no interstitial.
    hub.max().LoadInterstitial("unit");
    // Without time passing, an ad that is not ready could simply mean that the load has yet to
    // answer.
    Advance(3);
    EXPECT_FALSE(hub.max().IsInterstitialReady("unit"));

    // Wifi and a fill rate of 1 are valid and both differ from the current state, so finding the
    // old values afterwards proves that the one unsupported key held back the whole step.
    r = Steps(
        R"({"sim": {"reachability": "wifi", "admob": {"rewarded": {"fillRate": 1, "duplicateCallbacks": true}}}})");
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(log->Count(engine::LogType::Error, "'admob.rewarded.duplicateCallbacks' is not supported yet"), 1)
        << log->Dump();
    EXPECT_EQ(hub.admobSimulator().Format("rewarded").fillRate, 0) << "nothing of a refused step is applied";
    EXPECT_EQ(engine::Network::internetReachability(), engine::NetworkReachability::NotReachable);
}

}  // namespace
