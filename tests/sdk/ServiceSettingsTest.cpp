// Build and simulation settings: the repository's files parse, bad files are refused with a line
// naming them, and no key reaches the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sdk/MaxSdk.h"
#include "sdk/ServiceSettings.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SolarEngineSdk.h"

using namespace engine;
using namespace sdk;

namespace {

// Puts settings through the parsers and loaders and then into a ServiceHub. The Parse functions
// take text, return nothing when the document as a whole is unusable, and otherwise return
// settings with any refused values listed in the error string. The Load functions take a path,
// write refusals to the log and return settings even when the file is missing. The last tests
// configure a hub by hand to search its log for keys, or leave it alone to see what it reads by
// itself. The folder is found from __FILE__, so the source tree must be present at run time.
const std::filesystem::path kConfig = std::filesystem::path(__FILE__).parent_path() / "../../config";

class ServiceSettingsTest : public testing_support::EngineTest {};

TEST_F(ServiceSettingsTest, RepositoryFilesParse) {
    BuildSettings b = LoadBuildSettings(kConfig / "build_settings.json");
    SimulationSettings s = LoadSimulationSettings(kConfig / "simulation.json");
    // Checked after both loads, so one count covers both files.
    EXPECT_EQ(log->Count(LogType::Error), 0) << log->Dump();
    EXPECT_FALSE(b.max.sdkKey.empty());
    EXPECT_EQ(b.admob.testDevices.size(), 4u);
    EXPECT_EQ(b.probeTimeoutSeconds, 5);
    EXPECT_FALSE(b.web.remoteConfigEndpoint.empty());
    // Stops the test here if the list is shorter, because entries 0 and 2 are read next.
    ASSERT_EQ(s.max.networks.size(), 3u);
    EXPECT_EQ(s.max.networks[0].name, "Google AdMob");
    EXPECT_EQ(s.max.networks[2].name, "Mintegral");
    EXPECT_EQ(s.firebase.dependencyStatus, "Available");
    EXPECT_FALSE(s.network.down);
    EXPECT_FALSE(s.network.flaps());
}

TEST_F(ServiceSettingsTest, BadFilesAreNamedAndDefaultsApply) {
    ExpectLog(LogType::Error, "missing.json");
    testing_support::TempDir dir;
    std::string err;
    // Broken JSON, and on the next line valid JSON that is not an object, give no settings at all,
    // unlike a single bad value, which costs only itself.
    EXPECT_FALSE(ParseSimulationSettings("{oops", &err));
    EXPECT_FALSE(ParseBuildSettings("[1]", &err));
    // The folder is freshly made, so the file cannot be there.
    SimulationSettings s = LoadSimulationSettings(dir.path() / "missing.json");
    // 1 is the default seed; the repository's own file sets another, so this could not pass by
    // reading that file.
    EXPECT_EQ(s.seed, 1u);
    EXPECT_EQ(log->Count(LogType::Error, "missing.json"), 1);
}

// A value of the wrong type, out of its range or too large for its field is refused on its own,
// by name: it keeps its default and every other value of the file still counts. Time-outs and the
// answer bound keep every request finite; huge throttle and clock values would overflow the
// calendar of the fetch times.
TEST_F(ServiceSettingsTest, ABadValueIsRefusedAloneByName) {
    // The value is one member of the settings object, written as JSON; the key is text the error
    // has to contain.
    struct Row {
        const char* value;
        const char* key;
    };
    // The rows cover a wrong type, zero and negative numbers, a fraction where a whole number is
    // needed, and numbers too large for the field. 100000 seconds is refused while 300 is accepted
    // further down.
    const Row build[] = {
        {R"("max":{"sdkKey":42})", "sdkKey"},
        {R"("probeTimeoutSeconds":0)", "probeTimeoutSeconds"},
        {R"("probeTimeoutSeconds":-5)", "probeTimeoutSeconds"},
        {R"("remoteConfigTimeoutSeconds":1e300)", "remoteConfigTimeoutSeconds"},
        {R"("remoteConfigTimeoutSeconds":100000)", "remoteConfigTimeoutSeconds"},
        {R"("remoteConfigMaxBytes":0)", "remoteConfigMaxBytes"},
        {R"("remoteConfigMaxBytes":-1)", "remoteConfigMaxBytes"},
        {R"("remoteConfigMaxBytes":1e30)", "remoteConfigMaxBytes"},
        {R"("remoteConfigMaxBytes":1024.5)", "remoteConfigMaxBytes"},
        {R"("remoteConfigMaxBytes":"big")", "remoteConfigMaxBytes"},
    };
    for (const Row& r : build) {
        // Puts a good identifier in front of the bad value, for example
        // {"admob":{"appId":"app-1"},"probeTimeoutSeconds":0}, to show that the one survives the
        // other.
        const std::string text = std::string(R"({"admob":{"appId":"app-1"},)") + r.value + "}";
        std::string err;
        auto b = ParseBuildSettings(text, &err);
        // Settings come back although something was refused, so a caller learns of it only from
        // the error string.
        ASSERT_TRUE(b) << text;
        EXPECT_NE(err.find(r.key), std::string::npos) << text << ": " << err;
        EXPECT_EQ(b->admob.appId, "app-1") << "the rest of the file counts: " << text;
        // The defaults are taken from a fresh BuildSettings, so changing one needs no edit here.
        // The same checks suit every row: a value is either the refused one or not in the text.
        EXPECT_EQ(b->remoteConfigMaxBytes, BuildSettings{}.remoteConfigMaxBytes) << text;
        EXPECT_EQ(b->probeTimeoutSeconds, BuildSettings{}.probeTimeoutSeconds) << text;
        EXPECT_TRUE(b->max.sdkKey.empty()) << text;
    }
    // Each row carries a good checkLatency of 0.5 beside the fault or in another object. An
    // unknown key is reported too, and "down" takes no number: 1 does not count as true.
    const Row simulation[] = {
        {R"("firebase":{"throttleSeconds":1e308,"checkLatency":0.5})", "throttleSeconds"},
        {R"("firebase":{"clockEpoch":1e300,"checkLatency":0.5})", "clockEpoch"},
        {R"("firebase":{"clockEpoch":-1,"checkLatency":0.5})", "clockEpoch"},
        {R"("firebase":{"checkLatency":0.5},"seed":1e30)", "seed"},
        {R"("firebase":{"checkLatency":0.5},"network":{"flapUpSeconds":-1})", "flapUpSeconds"},
        {R"("firebase":{"checkLatency":0.5},"network":{"flapDownSeconds":4000})", "flapDownSeconds"},
        {R"("firebase":{"checkLatency":0.5},"network":{"flap":3})", "unknown key 'flap'"},
        {R"("firebase":{"checkLatency":0.5},"network":{"down":1})", "'network.down' takes true or false"},
        {R"("firebase":{"checkLatency":0.5},"pubScale":{"fillRate":2})", "fillRate"},
    };
    for (const Row& r : simulation) {
        const std::string text = std::string("{") + r.value + "}";
        std::string err;
        auto s = ParseSimulationSettings(text, &err);
        ASSERT_TRUE(s) << text;
        EXPECT_NE(err.find(r.key), std::string::npos) << text << ": " << err;
        EXPECT_EQ(s->firebase.checkLatency, 0.5) << text;
        EXPECT_EQ(s->firebase.throttleSeconds, FirebaseSimulation{}.throttleSeconds) << text;
        EXPECT_EQ(s->firebase.clockEpoch, FirebaseSimulation{}.clockEpoch) << text;
    }
    std::string err;
    // All three are allowed: a time may have a fraction, 300 is still in range, and 1e3 counts as
    // the whole number 1000 despite its notation.
    auto ok = ParseBuildSettings(
        R"({"probeTimeoutSeconds":2.5,"remoteConfigTimeoutSeconds":300,"remoteConfigMaxBytes":1e3})", &err);
    ASSERT_TRUE(ok);
    // An empty error is how the parser says that nothing was refused.
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_EQ(ok->probeTimeoutSeconds, 2.5);
    EXPECT_EQ(ok->remoteConfigMaxBytes, 1000u);
}

// Every number of the simulation settings has its range (config/README.md): one outside it, or a
// key the reader does not know, is one error line naming its path; that value keeps its default
// and its neighbours in the same object still count.
TEST_F(ServiceSettingsTest, EveryNumberOfTheSimulationHasItsRange) {
    ExpectLog(LogType::Error, "Simulation settings: ");
    // Each row brings its own check, because each spoils a different field and has to compare that
    // one with its default.
    struct Row {
        const char* entry;  // inside admob.formats.rewarded, beside a good fillRate
        const char* says;
        std::function<bool(const SimulationSettings&)> keptDefault;
    };
    // The lambdas below hold this by reference, so it has to live as long as the rows do.
    const AdFormatSimulation d;
    // Key names are case-sensitive: "fillrate" is an unknown key and must not touch the good
    // fillRate beside it. It has no field to compare, so its check is simply true.
    const Row rows[] = {
        {R"("rewardRate": 5)", "'admob.formats.rewarded.rewardRate' takes a number from 0 to 1, not 5",
         [&](const SimulationSettings& s) { return s.admob.Format("rewarded").rewardRate == d.rewardRate; }},
        {R"("watchSeconds": -30)", "'admob.formats.rewarded.watchSeconds' takes a number from 0 to 3600, not -30",
         [&](const SimulationSettings& s) { return s.admob.Format("rewarded").watchSeconds == d.watchSeconds; }},
        {R"("loadLatency": 1e9)", "'admob.formats.rewarded.loadLatency' takes a number from 0 to 300",
         [&](const SimulationSettings& s) { return s.admob.Format("rewarded").loadLatency == d.loadLatency; }},
        {R"("revenueUsd": -0.01)", "'admob.formats.rewarded.revenueUsd' takes a number from 0 to 1000",
         [&](const SimulationSettings& s) { return s.admob.Format("rewarded").revenueUsd == d.revenueUsd; }},
        {R"("fillrate": 0)", "unknown key 'fillrate' in 'admob.formats.rewarded'",
         [](const SimulationSettings&) { return true; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        // The log gathers lines over the whole test; without this the "(keeps its default)" count
        // would be 2 at the second row.
        log->entries.clear();
        testing_support::TempDir dir;
        const auto file = dir.path() / "simulation.json";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(file) << R"({"admob": {"formats": {"rewarded": {"fillRate": 0.5, )" << r.entry
                            << R"(}}, "initLatency": 0.25}})";
        const SimulationSettings s = LoadSimulationSettings(file);
        EXPECT_EQ(log->Count(LogType::Error, std::string(r.says)), 1) << log->Dump();
        // Exactly one such line shows that no neighbour was refused along with the bad value.
        EXPECT_EQ(log->Count(LogType::Error, "(keeps its default)"), 1) << log->Dump();
        EXPECT_EQ(s.admob.Format("rewarded").fillRate, 0.5) << "the rest of the format counts";
        EXPECT_EQ(s.admob.initLatency, 0.25) << "and the rest of the file";
        EXPECT_TRUE(r.keptDefault(s));
    }
    // Numbers outside the formats, each on its own line.
    std::string err;
    // Six faults in one document, and all six have to be in the error, so the parser must carry on
    // after the first. 1e12 is whole but is still refused with the words used for 1.5.
    auto s = ParseSimulationSettings(R"({"seed": 1.5, "admob": {"initLatency": -1}, "max": {"networks":
        [{"name": "AppLovin", "weight": -2}]}, "firebase": {"checkLatency": 1e6}, "solarEngine":
        {"attributionDelay": -3, "initCode": 1e12}})",
                                     &err);
    ASSERT_TRUE(s);
    for (const char* said :
         {"'seed' takes a whole number", "'admob.initLatency' takes a number from 0 to 300",
          "'max.networks[0].weight' takes a number from 0 to 1000",
          "'firebase.checkLatency' takes a number from 0 to 300",
          "'solarEngine.attributionDelay' takes a number from 0 to 300", "'solarEngine.initCode' takes a whole number"})
        EXPECT_NE(err.find(said), std::string::npos) << said << "\n" << err;
    EXPECT_EQ(s->seed, SimulationSettings{}.seed);
    // The list with the refused weight leaves as many networks as the defaults have.
    EXPECT_EQ(s->max.networks.size(), MaxSimulation{}.networks.size());
}

// The loader says what it refused and keeps the identifiers of the file.
TEST_F(ServiceSettingsTest, OneOutOfRangeLimitKeepsTheIdentifiers) {
    ExpectLog(LogType::Error, "'probeTimeoutSeconds' takes a number above 0, at most 300, not 0 (keeps its default)");
    testing_support::TempDir dir;
    const auto file = dir.path() / "build_settings.json";
    std::ofstream(file) << R"({"admob":{"appId":"app-1"},"probeTimeoutSeconds":0})";
    BuildSettings b = LoadBuildSettings(file);
    EXPECT_EQ(b.admob.appId, "app-1");
    EXPECT_EQ(b.probeTimeoutSeconds, 5);
    // The same text as announced above, now counted: the refusal is logged once, not once by the
    // parser and again by the loader.
    EXPECT_EQ(log->Count(LogType::Error,
                         "'probeTimeoutSeconds' takes a number above 0, at most 300, not 0 (keeps its default)"),
              1)
        << log->Dump();
    // One refused limit must not bring the line that says the identifiers are lost.
    EXPECT_EQ(log->Count(LogType::Error, "identifiers stay empty"), 0) << log->Dump();
}

TEST_F(ServiceSettingsTest, KeysNeverReachTheLog) {
    ExpectLog(LogType::Error, "Remote config: fetch failed");
    BuildSettings b;
    // Long and unusual text, so that finding it in the log can only mean the key was written
    // there.
    b.max.sdkKey = "SECRET_MAX_KEY_1234567890";
    b.solarEngineAppKey = "feedfacecafebeef";
    b.web.remoteConfigEndpoint = "http://127.0.0.1:1/remote-config";  // fails, and logs why
    SimulationSettings s = testing_support::FastSimulation();
    // Configured before the first use, so the hub runs with these keys and not with the settings
    // of the config folder.
    E().GetOrAddSystem<ServiceHub>()->Configure(b, s);
    ServiceHub& hub = ServiceHub::Get();
    // From here each key goes through the calls that take it, which gives every one of them the
    // chance to log it.
    hub.max().SetSdkKey(b.max.sdkKey);
    hub.solarEngine().PreInitSeSDK(b.solarEngineAppKey);
    hub.solarEngine().Initialize(b.solarEngineAppKey, {});
    hub.remoteConfig().FetchAsync(0);
    // Waits for the services to finish, up to 10 s of engine time; searching the log earlier could
    // miss a line still to come.
    ASSERT_TRUE(hub.RunUntilIdle(10));
    // Shows that the failing request did reach the log, so the searches below do not pass on an
    // empty one.
    EXPECT_EQ(log->Count(LogType::Error, "fetch failed"), 1) << log->Dump();
    EXPECT_FALSE(log->Contains(b.max.sdkKey));
    EXPECT_FALSE(log->Contains(b.solarEngineAppKey));
    // Analytics records are a second way out for a key. Parameters hold values of several types,
    // and get_if gives null for those that are not text, which are skipped.
    for (auto& r : hub.analytics().records())
        for (auto& p : r.params)
            if (auto* text = std::get_if<std::string>(&p.value)) {
                EXPECT_NE(*text, b.solarEngineAppKey);
            }
}

}  // namespace

namespace {

// Adds no set-up of its own, because its test needs a hub that nobody has configured.
class DefaultHubTest : public testing_support::EngineTest {};

TEST_F(DefaultHubTest, FirstUseReadsTheConfigFolder) {
    // No Configure call comes before this, so the hub has to find its settings by itself.
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    EXPECT_EQ(log->Count(engine::LogType::Error), 0) << log->Dump();
    // Differs from the default seed of 1, so a hub that had fallen back to defaults would fail
    // here.
    EXPECT_EQ(hub.simulation().seed, 20261223u);
    EXPECT_EQ(hub.simulation().max.networks.size(), 3u);
}

}  // namespace
