// The ad inspector over whole seeded games: its dump compared with a golden file, and its unit
// states. MISCHIEF_UPDATE_GOLDEN=1 rewrites the golden files from the run instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "ads/AdCallController.h"
#include "app/AdForcedChains.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "scenes/GameScenes.h"
#include "sdk/AdFaultScopes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"
#include "support/EngineTest.h"

using testing_support::EngineTest;

namespace {

// The scenario and its golden dump lie side by side in this folder of the source tree, so an
// accepted rewrite lands among the sources and not in a build folder.
const std::filesystem::path kCases = std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/inspector";

// A file that cannot be opened gives "" and no error. A missing golden file therefore shows up as
// a failed comparison, while a missing JSON file makes the parser throw on the empty text.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Installs an inspector over the configured services for each game it starts. A test calls
// StartGame before it touches `inspector`, which is null until then; the runner then drives the
// engine while the inspector records.
class AdInspectorTest : public EngineTest {
protected:
    // Runs even when a failed ASSERT has left the test body early, so an installed inspector
    // cannot leak into the next test. Members are destroyed after this body, so `inspector` still
    // holds its object during the call.
    ~AdInspectorTest() override { app::AdInspector::Uninstall(); }

    // The config folder's settings with the first network's consent still required and no form
    // to settle it: every request goes out before consent.
    void StartGame(bool consentRequired) {
        // Both settings are local copies, changed before Configure and Install receive them, so
        // the services and the inspector start from the same values.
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
        // `remote` may be empty. The game then starts without the local config server, which is
        // why the tests that depend on it assert it before anything else.
        if (remote) remote->UseIn(sdk::ServiceHub::Get());
    }

    // Started while the fixture is built, so it is already there when StartGame hands it to the
    // hub. The test framework builds a new fixture for every test, so each one gets its own.
    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    // Shared with the installed instance: it stays readable after Uninstall, and a second
    // StartGame replaces it.
    std::shared_ptr<app::AdInspector> inspector;
    app::ScenarioRunner runner;
};

// Plays the seeded scenario, compares the whole dump as text, then checks the few facts that
// matter by themselves. The scenario has to succeed first, since the dump of a broken run would
// say nothing about the inspector.
TEST_F(AdInspectorTest, SeededRunDumpsAsItsGoldenFile) {
    ASSERT_TRUE(remote);
    StartGame(true);
    app::ScenarioResult r = runner.RunFile(kCases / "reward_twice_before_consent.json", E());
    std::string notes;
    for (auto& n : r.notes) notes += n + "\n";
    ASSERT_TRUE(r.ok()) << notes << inspector->Dump()["requests"].dump(1);
    // The comparison is exact text, so the indent of 2 and the closing newline are part of the
    // golden format. Object keys come out sorted, which keeps their order stable from run to run.
    const std::string dump = inspector->Dump().dump(2) + "\n";
    const std::filesystem::path golden = kCases / "reward_twice_before_consent.dump.json";
    // Only the value "1" rewrites; unset or anything else compares. The skip leaves the test at
    // once, so the checks further down do not run on a rewriting run and judge the new file on the
    // next ordinary one.
    if (const char* u = std::getenv("MISCHIEF_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the skip.
        std::ofstream(golden) << dump;
        GTEST_SKIP() << "golden file rewritten: " << golden;
    }
    EXPECT_EQ(dump, ReadText(golden)) << "rerun with MISCHIEF_UPDATE_GOLDEN=1 to accept a deliberate change";

    // What the golden file must show, said again so a careless rewrite cannot lose it.
    const nlohmann::json d = inspector->Dump();
    // Has to stop the test, because back() on an empty array is undefined.
    ASSERT_FALSE(d["requests"].empty());
    // A reference into `d`, which is why the dump is kept in a named variable and not read from a
    // temporary.
    const nlohmann::json& q = d["requests"].back();
    EXPECT_TRUE(q["beforeConsent"].get<bool>());
    // The network delivers the reward twice for one ad: of the 2 deliveries 1 is granted and 1
    // ignored, so the player is paid once.
    EXPECT_EQ(q["rewards"]["delivered"], 2);
    EXPECT_EQ(q["rewards"]["ignored"], 1);
    EXPECT_EQ(q["rewards"]["granted"], 1);
    bool maxShown = false;
    // Any mediation attempt that ended otherwise than in noFill is enough, whatever its position
    // in the chain.
    for (const auto& a : q["attempts"]) maxShown = maxShown || (a["network"] == "max" && a["outcome"] != "noFill");
    EXPECT_TRUE(maxShown) << q.dump(2);
    // Each gating switch says how old its value is; an activated one also how old its fetch is,
    // which came before the activation.
    for (const auto& sw : q["switches"]) {
        ASSERT_TRUE(sw["ageSeconds"].is_number()) << sw;
        EXPECT_GE(sw["ageSeconds"].get<double>(), 0) << sw;
        // An age cannot exceed the request's own real time, or the value would date from before
        // the run began.
        EXPECT_LE(sw["ageSeconds"].get<double>(), q["rt"].get<double>()) << sw;
        // For example, a value fetched at 2 s and activated at 5 s has, for a request at 9 s, an
        // age of 4 s and a fetch age of 7 s; the fetch age can equal the other but never be
        // smaller.
        if (sw["source"] == "activated") {
            ASSERT_TRUE(sw["fetchedAgeSeconds"].is_number()) << sw;
            EXPECT_GE(sw["fetchedAgeSeconds"].get<double>(), sw["ageSeconds"].get<double>()) << sw;
        }
    }
    for (const char* sim : {"admob", "max", "firebase"}) EXPECT_FALSE(d["simulators"][sim].get<std::string>().empty());
}

TEST_F(AdInspectorTest, EveryUnitIsListedIdleBeforeAnyRequest) {
    StartGame(false);
    const auto& units = inspector->units();
    // The exact total over all networks, so a unit added or dropped is noticed here. It also keeps
    // the loop below from passing on an empty list.
    ASSERT_EQ(units.size(), 11u);
    for (const app::InspectedUnit& u : units)
        EXPECT_EQ(u.state, app::AdUnitState::Idle) << u.network << " " << u.format;
    EXPECT_TRUE(inspector->requests().empty());
}

TEST_F(AdInspectorTest, TheInspectStepWritesTheDumpSoFarAndNeedsAnInspector) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "inspect_step.json";
    // A file left by an earlier run would make the check that none was written fail. Removing one
    // that does not exist is no error.
    std::filesystem::remove(file);
    const std::string scenario = R"({"scene":"_splash","steps":[{"wait":1},{"inspect":")" + file.string() + R"("}]})";
    {
        SCOPED_TRACE("without an inspector");
        // Announced before the run that logs it, as with the other expected errors in these tests.
        ExpectLog(engine::LogType::Error, "this run has no ad inspector");
        StartGame(false);
        // StartGame has just installed an inspector, so it is taken out again: the game stays
        // configured and only the inspector is absent when the step runs.
        app::AdInspector::Uninstall();
        EXPECT_EQ(runner.RunText(scenario, E()).failures, 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // The second half needs a fresh engine and a new inspector; the one held from the first half
    // is no longer installed.
    RestartEngine();
    StartGame(false);
    ASSERT_TRUE(runner.RunText(scenario, E()).ok());
    // Compared as parsed values, so the file's layout does not matter. The inspect step is the
    // scenario's last, so the state dumped here is still the one the file was written from.
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), inspector->Dump());
    ExpectLog(engine::LogType::Error, "'inspect' takes a file name");
    EXPECT_EQ(runner.RunText(R"({"scene":"_splash","steps":[{"inspect":""}]})", E()).failures, 1);
}

TEST_F(AdInspectorTest, CallbacksOffTheMainThreadAreMarkedWithTheirHop) {
    ASSERT_TRUE(remote);
    StartGame(false);
    // Counts trace fields naming the network thread. This is a second witness beside the
    // inspector's own marks, taken straight from the records that pass through the trace.
    struct Records final : engine::TraceSink {
        int offMain = 0;
        void Write(const engine::TraceRecord& r) override {
            for (const auto& [k, v] : r.fields)
                if (k == "thread" && v == engine::TraceValue(std::string("network"))) ++offMain;
        }
    };
    // Shared with the trace while registered, and kept here so the count can still be read after
    // the sink is removed.
    auto records = std::make_shared<Records>();
    engine::Trace::AddSink(records);
    // The first network serves the hint and raises its callbacks on its own thread.
    const app::ScenarioResult r = runner.RunFile(
        std::filesystem::path(MISCHIEF_SOURCE_DIR) / "tests/e2e/scenarios/rewarded_hint_reward_twice.json", E());
    // Removed before the first assertion that could end the test, so a failure does not leave the
    // sink registered for later tests.
    engine::Trace::RemoveSink(records);
    ASSERT_TRUE(r.ok());
    ASSERT_FALSE(inspector->requests().empty());
    int marked = 0;
    for (const app::InspectedEvent& e : inspector->requests().back().lifecycle) {
        // Only the first network is held to the off-thread rule; events of other networks are
        // passed over without a check.
        if (e.network != "admob" || e.event == "show") continue;  // the show is the game's own call
        EXPECT_TRUE(e.offMainThread) << e.event;
        EXPECT_GE(e.hopMs, 0) << e.event;
        marked += e.offMainThread;
    }
    // Without this the loop would pass on a lifecycle holding no callback of that network at all.
    EXPECT_GT(marked, 0);
    EXPECT_GT(records->offMain, 0) << "the trace's records say so too";
}

// The steps that bring the seeded game to the play screen with its ads loaded.
std::string ToThePlayScreen() {
    nlohmann::json s = nlohmann::json::parse(ReadText(kCases / "reward_twice_before_consent.json"));
    nlohmann::json steps = nlohmann::json::array();
    // Steps are copied up to and including the click on AcceptButton. From wait, sim, click
    // AcceptButton, wait, what remains is wait, click AcceptButton.
    for (const auto& step : s["steps"]) {
        // The scenario's own simulator changes are left out, so that the faults a test sets are
        // not mixed with those of the golden case.
        if (step.contains("sim")) continue;
        steps.push_back(step);
        // Tested after the push, so the click itself is kept; stopping before it would leave the
        // game short of the play screen.
        if (step.contains("click") && step["click"] == "AcceptButton") break;
    }
    // Built anew from the scene and the steps alone: any other top-level key of the source
    // scenario is not carried over.
    return nlohmann::json{{"scene", "_splash"}, {"steps", steps}}.dump();
}

TEST_F(AdInspectorTest, AKnobSetWhileRunningActsOnTheNextRequest) {
    ASSERT_TRUE(remote);
    StartGame(false);
    ASSERT_TRUE(runner.RunText(ToThePlayScreen(), E()).ok());
    // Names of the last request's events, each followed by a space, for substring searches. Needs
    // at least one request, since back() is taken unchecked.
    auto lastEvents = [this] {
        std::string events;
        for (const app::InspectedEvent& e : inspector->requests().back().lifecycle) events += e.event + " ";
        return events;
    };
    // Frames until `done`, at most three seconds of them (the loading-ad screen runs on real time).
    auto stepUntil = [this](const std::function<bool()>& done) {
        // The condition is asked again after the loop, so the result tells whether it was met or
        // the frames ran out. A condition that already holds costs no frame.
        for (int f = 0; f < 180 && !done(); ++f) Step();
        return done();
    };
    using BrimCode::AdsManager::AdCallController;
    AdCallController::ShowRewardedVideo([] {});
    ASSERT_TRUE(stepUntil([] { return sdk::SimulatedAdScreen::Current() != nullptr; }))
        << "the first request shows its ad";
    // Current() is known to be non-null from the assertion above. The 300 frames, five seconds,
    // then let the close run its course before the next request.
    sdk::SimulatedAdScreen::Current()->Close();
    for (int f = 0; f < 300; ++f) Step();
    const std::size_t before = inspector->requests().size();
    // Also needed by the wait further down: until the second request is recorded, lastEvents still
    // reads this one, and a show_failed here would end that wait too early.
    EXPECT_EQ(lastEvents().find("show_failed"), std::string::npos) << lastEvents();

    // The overlay's setter, on both networks: whichever serves the next request fails to show it.
    ASSERT_EQ(app::SetAdFault("admob", "failToShow", "true"), "");
    ASSERT_EQ(app::SetAdFault("max", "failToShow", "true"), "");
    AdCallController::ShowRewardedVideo([] {});
    ASSERT_TRUE(stepUntil([&] { return lastEvents().find("show_failed") != std::string::npos; })) << lastEvents();
    // Confirms that the failure belongs to a new request and not to a late event of the first.
    ASSERT_GT(inspector->requests().size(), before);
    EXPECT_EQ(sdk::SimulatedAdScreen::Current(), nullptr);
    EXPECT_NE(lastEvents().find("show_failed"), std::string::npos) << lastEvents();
    EXPECT_EQ(lastEvents().find("open"), std::string::npos) << lastEvents();

    // A bad knob changes nothing and says which.
    EXPECT_NE(app::SetAdFault("max", "reward", "\"sometimes\"").find("reward"), std::string::npos);
    // Setters answer with "" when the knob is taken and otherwise with the problem, which has to
    // name the culprit, here the unknown network.
    EXPECT_NE(app::SetAdFault("unity", "noFill", "true").find("unity"), std::string::npos);
    // The refused "sometimes" has left the network's reward mode as it was.
    EXPECT_EQ(sdk::ServiceHub::Get().maxSimulator().faults().reward, "once");
}

}  // namespace

namespace {

// The knobs of formats and units: their forms on the command line, what each reaches, and the
// forms refused with the reason.
TEST_F(AdInspectorTest, AFaultKnobNamesANetworkAFormatOrAUnit) {
    StartGame(false);
    using Level = sdk::AdFaultScopes::Level;
    const sdk::BuildSettings& build = sdk::ServiceHub::Get().build();
    // One knob and what is expected of it. With `parseError` set the text is refused before
    // anything is applied; with `setError` set it parses but is refused on applying; with both
    // empty it is taken.
    struct Row {
        std::string text;
        std::string parseError, setError;  // a part of the problem, "" when taken
        const char* network;
        Level level;
        std::string name;    // the format or unit id the knob reaches
        std::string faults;  // what that format or unit then sets
    };
    // Unit knobs are stored under the configured id, not the name typed on the command line, so
    // the expected keys are read from the settings.
    const std::string staticId = build.admob.units.staticInterstitial;
    const std::string rewardedInterId = build.admob.units.rewardedInterstitial;
    // The rows build on one another and must keep their order. The first sets noFill, the second
    // adds a loadLatency of 2.5, the third clears noFill with null and leaves the latency, and the
    // refused reward row further down still finds that 2.5 in place.
    const Row rows[] = {
        {"max.rewarded.noFill=1", "", "", "max", Level::Format, "rewarded", R"({"noFill":true})"},
        {"max.rewarded.loadLatency=2.5", "", "", "max", Level::Format, "rewarded",
         R"({"loadLatency":2.5,"noFill":true})"},
        {"max.rewarded.noFill=null", "", "", "max", Level::Format, "rewarded", R"({"loadLatency":2.5})"},
        {"admob.staticInterstitial.failToShow=true", "", "", "admob", Level::Unit, staticId, R"({"failToShow":true})"},
        {"admob." + rewardedInterId + ".reward=twice", "", "", "admob", Level::Unit, rewardedInterId,
         R"({"reward":"twice"})"},
        {"admob.banner.noFill=true", "faults act on full-screen ads, not on banners", "", "admob", Level::Format,
         "banner", "{}"},
        {"admob.noFill=null", "null clears a format's or a unit's fault", "", "admob", Level::Format, "", "{}"},
        {"max.rewarded.reward=sometimes", "'reward' is one of", "", "max", Level::Format, "rewarded",
         R"({"loadLatency":2.5})"},
        {"max.rewardedInterstitial.noFill=true", "", "'rewardedInterstitial' is not a full-screen format", "max",
         Level::Unit, "rewardedInterstitial", "{}"},
    };
    // Writes only the overrides that are set, so {} means none, and a fault cleared with null
    // disappears instead of reading false.
    auto faultsOf = [](const char* network, Level level, const std::string& name) {
        const sdk::AdFaultOverrides o = app::AdFaultScopesOf(network).Get(level, name);
        nlohmann::json j = nlohmann::json::object();
        if (o.noFill) j["noFill"] = *o.noFill;
        if (o.loadLatency) j["loadLatency"] = *o.loadLatency;
        if (o.failToShow) j["failToShow"] = *o.failToShow;
        if (o.reward) j["reward"] = *o.reward;
        return j;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        app::AdFaultKnob knob;
        const std::string parsed = app::ParseAdFault(row.text, knob);
        if (!row.parseError.empty()) {
            EXPECT_NE(parsed.find(row.parseError), std::string::npos) << parsed;
        } else {
            ASSERT_EQ(parsed, "");
            const std::string set = app::SetAdFault(knob);
            if (row.setError.empty())
                EXPECT_EQ(set, "");
            else
                EXPECT_NE(set.find(row.setError), std::string::npos) << set;
        }
        // Checked for refused rows as well, which proves that a refusal has not altered what was
        // set before it.
        EXPECT_EQ(faultsOf(row.network, row.level, row.name), nlohmann::json::parse(row.faults));
    }
    EXPECT_EQ(sdk::ServiceHub::Get().maxSimulator().faults().noFill, false) << "the network's own stay as they were";
    // The static interstitial's failToShow was set on its unit id. Asking with the format and the
    // ordinary interstitial's id must still give false, or the unit fault would have spread to its
    // whole format.
    EXPECT_EQ(
        sdk::ServiceHub::Get().admobSimulator().FaultsFor("interstitial", build.admob.units.interstitial).failToShow,
        false)
        << "the other interstitial unit is not reached";
}

// A scenario's sim step sets a format's faults in its object and units' under "units", and a
// step that names a banner or an unknown unit changes nothing.
TEST_F(AdInspectorTest, TheSimStepSetsFaultsOfFormatsAndUnits) {
    StartGame(false);
    using Level = sdk::AdFaultScopes::Level;
    const sdk::BuildSettings& build = sdk::ServiceHub::Get().build();
    // The two forms differ: a format's faults sit under "faults" beside its outcomes such as
    // fillRate, while a unit under "units" takes them directly.
    ASSERT_TRUE(runner
                    .RunText(R"({"scene":"_splash","steps":[{"sim":{
                        "max":{"rewarded":{"fillRate":0.5,"faults":{"noFill":true}}},
                        "admob":{"units":{"staticInterstitial":{"failToShow":true},"interstitial":{"reward":"never"}}}}}]})",
                             E())
                    .ok());
    EXPECT_EQ(app::AdFaultScopesOf("max").Get(Level::Format, "rewarded").noFill, true);
    EXPECT_EQ(sdk::ServiceHub::Get().maxSimulator().Format("rewarded").fillRate, 0.5) << "its outcomes as before";
    EXPECT_EQ(app::AdFaultScopesOf("admob").Get(Level::Unit, build.admob.units.staticInterstitial).failToShow, true);
    EXPECT_EQ(app::AdFaultScopesOf("admob").Get(Level::Unit, build.admob.units.interstitial).reward, "never")
        << "under units a name is the unit's, not its format's";
    // Both unit faults stayed at unit level; nothing was written for a format as a whole.
    EXPECT_TRUE(app::AdFaultScopesOf("admob").All(Level::Format).empty());

    // Each pair is a sim object and part of the error it must log. The last one joins a valid
    // change, noFill false, to an unknown key, so it shows that the whole step is dropped and not
    // just its bad half.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"admob":{"units":{"banner":{"noFill":true}}}})", "not on banners"},
        {R"({"max":{"units":{"nosuchunit":{"noFill":true}}}})", "'nosuchunit' is not a full-screen format"},
        {R"({"max":{"rewarded":{"faults":{"noFill":"yes"}}}})", "'max.rewarded.faults.noFill'"},
        {R"({"max":{"rewarded":{"faults":{"noFill":false}}, "units":{"rewarded":{"slow":true}}}})",
         "unknown key 'slow'"},
    };
    for (const auto& [sim, error] : refused) {
        SCOPED_TRACE(sim);
        ExpectLog(engine::LogType::Error, error);
        const std::string scenario = std::string(R"({"scene":"_splash","steps":[{"sim":)") + sim + "}]}";
        EXPECT_EQ(runner.RunText(scenario, E()).failures, 1);
        // The true comes from the accepted step above, as the engine is not restarted between
        // cases. Had the last case been half applied, this would read false.
        EXPECT_EQ(app::AdFaultScopesOf("max").Get(Level::Format, "rewarded").noFill, true) << "nothing changed";
    }
}

// Faults of the rewarded formats only: the rewarded request fails to show, and it is told which
// faults it went out under, while an interstitial of the same networks shows.
TEST_F(AdInspectorTest, AKnobOfOneFormatLeavesTheOtherFormatsAlone) {
    ASSERT_TRUE(remote);
    StartGame(false);
    ASSERT_TRUE(runner.RunText(ToThePlayScreen(), E()).ok());
    auto stepUntil = [this](const std::function<bool()>& done) {
        for (int f = 0; f < 180 && !done(); ++f) Step();
        return done();
    };
    auto events = [this] {
        std::string out;
        for (const app::InspectedEvent& e : inspector->requests().back().lifecycle) out += e.event + " ";
        return out;
    };
    // Covers the mediation's rewarded ad and both rewarded formats it can fall back to; with one
    // left out, that one could still serve the request.
    for (const char* knob : {"max.rewarded.failToShow=true", "admob.rewarded.failToShow=true",
                             "admob.rewardedInterstitial.failToShow=true"}) {
        app::AdFaultKnob k;
        ASSERT_EQ(app::ParseAdFault(knob, k), "");
        ASSERT_EQ(app::SetAdFault(k), "");
    }
    using BrimCode::AdsManager::AdCallController;
    AdCallController::ShowRewardedVideo([] {});
    ASSERT_TRUE(stepUntil([&] { return events().find("show_failed") != std::string::npos; })) << events();
    EXPECT_EQ(sdk::SimulatedAdScreen::Current(), nullptr);
    // One entry for each knob set, whether or not its source was the one that failed.
    EXPECT_EQ(inspector->requests().back().scopedFaults.size(), 3u) << inspector->requests().back().scopedFaults;
    // Five seconds for the failed request to finish, so that the interstitial does not start on
    // top of it.
    for (int f = 0; f < 300; ++f) Step();

    const std::size_t before = inspector->requests().size();
    AdCallController::ShowInter();
    ASSERT_TRUE(stepUntil([] { return sdk::SimulatedAdScreen::Current() != nullptr; }))
        << "the interstitial shows: " << events();
    EXPECT_GT(inspector->requests().size(), before);
    EXPECT_EQ(inspector->requests().back().format, "interstitial");
    EXPECT_EQ(events().find("show_failed"), std::string::npos) << events();
}

// A loaded full-screen ad held past its network's validity for its format is expired; a banner
// never is. An ad shown stale is flagged on its request.
TEST_F(AdInspectorTest, ALoadedAdHeldPastItsValidityIsExpired) {
    StartGame(false);
    // Builds trace records with a real time chosen by hand and feeds them straight to the
    // inspector, so hours of holding an ad are tested without stepping the engine.
    auto record = [](std::string kind, engine::TraceFields fields, double realTime) {
        engine::TraceRecord r;
        r.kind = std::move(kind);
        r.fields = std::move(fields);
        r.realTime = realTime;
        return r;
    };
    for (const char* format : {"interstitial", "banner", "appOpen"}) {
        // The request for the ad goes out at 10 and the ad arrives at 11. The expectations below
        // count from 11, so validity runs from the arrival and not from the load call.
        inspector->Write(record("ad", {{"event", "load"}, {"network", "admob"}, {"format", format}}, 10));
        inspector->Write(record("ad", {{"event", "loaded"}, {"network", "admob"}, {"format", format}}, 11));
    }
    auto unit = [this](const std::string& format) {
        for (const app::InspectedUnit& u : inspector->units())
            if (u.network == "admob" && u.format == format) return u;
        return app::InspectedUnit{};
    };
    const double validity = sdk::ServiceHub::Get().admobSimulator().Format("interstitial").validitySeconds;
    // Checks both sides of the limit. With a validity of 3600 s, say, the ad is ready at 3610 and
    // expired at exactly 3611: the limit itself already counts as expired.
    EXPECT_EQ(unit("interstitial").StateAt(11 + validity - 1), app::AdUnitState::Ready);
    EXPECT_EQ(unit("interstitial").StateAt(11 + validity), app::AdUnitState::Expired);
    EXPECT_EQ(unit("appOpen").StateAt(11 + validity), app::AdUnitState::Ready) << "app-open ads last four hours";
    EXPECT_EQ(unit("appOpen").StateAt(11 + sdk::kAppOpenValiditySeconds), app::AdUnitState::Expired);
    // A billion seconds is over thirty years, so no finite validity in ordinary use could hide
    // behind this check.
    EXPECT_EQ(unit("banner").StateAt(1e9), app::AdUnitState::Ready);
    EXPECT_STREQ(app::AdUnitStateName(app::AdUnitState::Expired), "expired");

    // The request has to be recorded first, so that the impression after it has a request to flag.
    // Loaded at 11 and shown at 4000, the ad was held 3989 s.
    inspector->Write(record("ad", {{"event", "request"}, {"format", "interstitial"}, {"placement", "p"}}, 4000));
    inspector->Write(record("ad_sdk",
                            {{"sdk", "admob"},
                             {"event", "impression"},
                             {"format", "interstitial"},
                             {"stale", true},
                             {"ageSeconds", 3989.0}},
                            4000));
    const auto& flags = inspector->requests().back().flags;
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back(), "admob showed an ad held 3989 s, past its validity: the network paid nothing for it");
}

}  // namespace

namespace {

// A forced chain: the rewarded request shows the chosen source alone, or tries the sources in
// the forced order, and keeps its own placement, cause, consent and switches; a switch that
// refuses the forced source still refuses it.
TEST_F(AdInspectorTest, AForcedChainIsHonouredAndTheRequestKeepsItsContext) {
    ASSERT_TRUE(remote);
    StartGame(false);
    ASSERT_TRUE(runner.RunText(ToThePlayScreen(), E()).ok());
    auto stepUntil = [this](const std::function<bool()>& done) {
        for (int f = 0; f < 300 && !done(); ++f) Step();
        return done();
    };
    // One "network.format:outcome" per attempt in the order tried, with the reason in brackets for
    // a skipped one and a space after each, as in "admob.rewarded:closed ".
    auto sources = [this] {
        std::string out;
        for (const app::InspectedAttempt& a : inspector->requests().back().attempts)
            out +=
                a.network + "." + a.format + ":" + a.outcome + (a.skipped.empty() ? "" : "(" + a.skipped + ")") + " ";
        return out;
    };
    using BrimCode::AdsManager::AdCallController;
    // Makes one rewarded request and sees it through to its outcome. The result refers into the
    // inspector's list, so a caller that compares it after later requests keeps a copy.
    auto request = [&](const char* force) -> const app::InspectedRequest& {
        // An empty string sets nothing and leaves the chain in force as it is. A forced chain
        // outlasts its request, so the baseline has to come before the first forced one.
        if (*force) {
            app::ForcedChain chain;
            EXPECT_EQ(app::ParseForcedChain(force, chain), "");
            EXPECT_EQ(app::SetForcedChain(chain), "");
        }
        const std::size_t before = inspector->requests().size();
        AdCallController::ShowRewardedVideo([] {});
        EXPECT_TRUE(stepUntil([&] {
            // Either an ad on screen or an outcome ends the wait, because a refused request never
            // shows an ad. The size test keeps the previous request, which already has an outcome,
            // from ending it at once.
            return inspector->requests().size() > before &&
                   (sdk::SimulatedAdScreen::Current() || !inspector->requests().back().outcome.empty());
        })) << sources();
        if (sdk::SimulatedAdScreen* s = sdk::SimulatedAdScreen::Current()) s->Close();
        stepUntil([&] { return !inspector->requests().back().outcome.empty(); });
        for (int f = 0; f < 600; ++f) Step();  // the sources load again
        return inspector->requests().back();
    };
    const app::InspectedRequest own = request("");
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(sources().rfind("max.rewarded:", 0), 0u)
        << "the game's own chain starts with the mediation: " << sources();
    EXPECT_TRUE(own.forcedChains.empty());

    const app::InspectedRequest alone = request("rewarded=admobRewarded");
    EXPECT_EQ(sources(), "admob.rewarded:closed ") << "that source alone";
    EXPECT_EQ(alone.forcedChains, nlohmann::json::parse(R"({"rewarded":["admobRewarded"]})"));
    EXPECT_EQ(alone.placement, own.placement);
    EXPECT_EQ(alone.cause, own.cause);
    EXPECT_EQ(alone.consent, own.consent);
    // The sizes must agree before the loop indexes both lists. Only the keys are compared, as the
    // values' ages differ between two requests made at different times.
    ASSERT_EQ(alone.switches.size(), own.switches.size());
    for (std::size_t i = 0; i < own.switches.size(); ++i) EXPECT_EQ(alone.switches[i]["key"], own.switches[i]["key"]);

    request("rewarded=admobRewarded,maxRewarded");
    EXPECT_EQ(sources().rfind("admob.rewarded:", 0), 0u) << "the forced order: " << sources();

    // The switches still gate the forced source.
    ASSERT_TRUE(runner.RunText(R"({"steps":[{"sim":{"remote":{"IsAdmobRewardedAllow":false}}}]})", E()).ok());
    request("rewarded=admobRewarded");
    // The refused source must be the first attempt listed, and the next check rules out a fallback
    // to the mediation.
    EXPECT_EQ(sources().find("admob.rewarded:refused"), 0u) << sources();
    EXPECT_EQ(sources().find("max."), std::string::npos) << "nothing else is tried: " << sources();

    const nlohmann::json dump = inspector->Dump();
    EXPECT_EQ(dump["settings"]["forcedChains"], nlohmann::json::parse(R"({"rewarded":["admobRewarded"]})"));
    app::ForcedChain back;
    ASSERT_EQ(app::ParseForcedChain("rewarded=default", back), "");
    ASSERT_EQ(app::SetForcedChain(back), "");
    EXPECT_TRUE(inspector->Dump()["settings"]["forcedChains"].empty()) << "the game's own again";
}

// The forms of a forced chain on the command line and in a scenario step, and the ones refused.
TEST_F(AdInspectorTest, AForcedChainIsCheckedWhereverItIsGiven) {
    StartGame(false);
    // Each pair is a text and part of its error. A source must belong to the chain it is given
    // for, and a trailing comma counts as one more source with an empty name, hence the '' in the
    // last message.
    const std::pair<const char*, const char*> refused[] = {
        {"rewarded", "is not chain=source"},
        {"rewarded=", "is not chain=source"},
        {"bonus=maxRewarded", "the chains are interstitial, rewarded and rewardOnClose"},
        {"rewarded=maxInterstitial", "'maxInterstitial' is not a source of the rewarded chain"},
        {"interstitial=maxInterstitial,maxInterstitial", "named twice"},
        {"rewardOnClose=grantWithoutAd,", "'' is not a source"},
    };
    for (const auto& [text, error] : refused) {
        SCOPED_TRACE(text);
        app::ForcedChain c;
        const std::string err = app::ParseForcedChain(text, c);
        EXPECT_NE(err.find(error), std::string::npos) << err;
    }
    ASSERT_TRUE(runner
                    .RunText(R"({"scene":"_splash","steps":[{"forceChain":{
                        "interstitial":["admobStaticInterstitial","maxInterstitial"],"rewarded":"default"}}]})",
                             E())
                    .ok());
    // "default" leaves no entry behind, so only the interstitial chain is listed, in the order
    // given.
    EXPECT_EQ(app::ForcedChainsJson(),
              nlohmann::json::parse(R"({"interstitial":["admobStaticInterstitial","maxInterstitial"]})"));
    ExpectLog(engine::LogType::Error, "'forceChain': 'grantWithoutAd' is not a source of the interstitial chain");
    // The rewarded part is valid by itself and comes first in the text; it must still not be
    // applied, since the interstitial part is refused.
    EXPECT_EQ(runner
                  .RunText(R"({"scene":"_splash","steps":[{"forceChain":{
                      "rewarded":["admobRewarded"],"interstitial":["grantWithoutAd"]}}]})",
                           E())
                  .failures,
              1);
    EXPECT_FALSE(app::ForcedChainsJson().contains("rewarded")) << "a step that fails changes nothing";
}

}  // namespace
