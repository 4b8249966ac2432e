// The ad switches through the life of the remote configuration: not ready, in-app defaults,
// fetched values; the interstitial gate; the stored ads-removed state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ads/AdsTestSupport.h"
#include "ads/RemoteSwitch.h"
#include "platform/app/Network.h"
#include "platform/prefs/PlayerPrefsStore.h"

using namespace engine;

namespace {

// Checks what the ad switches answer at each stage of a launch and what they read to get there.
// The table tests compare the rows of RemoteSwitch with the getters, the readme and a few fixed
// numbers, without starting an engine. The fixture tests then move the services through a failed
// dependency check, a pending fetch and an activated fetch, comparing the getters with the
// matching column of the table or with served values. The last ones follow the interstitial gate
// and the ads-removed state, where the order of reads, restarts and the facade's flag matter.
class AdsStaticVariableTest : public testing_support::AdsTest {};

using S = BrimCode::AdsManager::AdsStaticVariable;
using BrimCode::AdsManager::RemoteSwitch;

// The boolean getters by property name; what each must answer comes from the table of switches.
struct Getter {
    // Matched by text against RemoteSwitch::property, and printed as the failure message of the
    // loops below.
    const char* property;
    bool (*read)();
};
// InterBreakTimeDelay cannot stand here because its value is compared as a float, so the tests
// check it separately.
const Getter kGetters[] = {
    {"IsAllInterAllow", &S::IsAllInterAllow},
    {"IsAdmobInterAllow", &S::IsAdmobInterAllow},
    {"IsMaxInterAllow", &S::IsMaxInterAllow},
    {"IsAdsEnabled", &S::IsAdsEnabled},
    {"IsAdBreakEnable", &S::IsAdBreakEnable},
    {"InternetCheckPopup", &S::InternetCheckPopup},
    {"EnablePubScale", &S::EnablePubScale},
    {"IsEnableRewardBtn", &S::IsEnableRewardBtn},
    {"IsRewardOnInter", &S::IsRewardOnInter},
    {"IsAdmobPaidEventAllow", &S::IsAdmobPaidEventAllow},
    {"IsBannerPaidEventAllow", &S::IsBannerPaidEventAllow},
    {"IsBigBannerPaidEventAllow", &S::IsBigBannerPaidEventAllow},
    {"IsMenuInter1Show", &S::IsMenuInter1Show},
    {"IsMenuInter2Show", &S::IsMenuInter2Show},
    {"IsMenuInter3Show", &S::IsMenuInter3Show},
    {"IsShufflingInter", &S::IsShufflingInter},
    {"IsShufflingRewardedVideoInter", &S::IsShufflingRewardedVideoInter},
    {"IsAppOpenAllow", &S::IsAppOpenAllow},
    {"IsAppOpenAfterInter", &S::IsAppOpenAfterInter},
    {"IsBigBannerAllow", &S::IsBigBannerAllow},
    {"IsBannerAllow", &S::IsBannerAllow},
    {"IsAdmobBannerAllow", &S::IsAdmobBannerAllow},
    {"IsMaxBannerAllow", &S::IsMaxBannerAllow},
    {"IsMaxRewardedAllow", &S::IsMaxRewardedAllow},
    {"IsAdmobRewardedAllow", &S::IsAdmobRewardedAllow},
    {"IsAdmobRewardedInterAllow", &S::IsAdmobRewardedInterAllow},
};

// Compares contents through std::string, since comparing two const char* would compare addresses.
// An unknown name records a failure and yields the first row, so the caller still gets a valid
// reference and its loop goes on; the table must therefore not be empty.
const RemoteSwitch& Row(const char* property) {
    for (const RemoteSwitch& s : RemoteSwitch::All())
        if (std::string(s.property) == property) return s;
    ADD_FAILURE() << property << " is not in the table";
    return RemoteSwitch::All()[0];
}

// Every row read by a property has its getter here, and only the five rows the game depends on
// differ between not ready and in-app default.
TEST(RemoteSwitchTableTest, EveryPropertyHasAGetterAndFiveRowsDifferBeforeReady) {
    std::set<std::string> properties, differing;
    for (const RemoteSwitch& s : RemoteSwitch::All()) {
        // A row without a property name has no getter to match, so it stays out of both sets but
        // still counts in the size check below.
        if (*s.property == '\0') continue;
        properties.insert(s.property);
        if (s.notReady != s.inAppDefault) differing.insert(s.property);
    }
    std::set<std::string> covered;
    for (const Getter& g : kGetters) covered.insert(g.property);
    covered.insert("InterBreakTimeDelay");
    EXPECT_EQ(properties, covered);
    EXPECT_EQ(differing, (std::set<std::string>{"InterBreakTimeDelay", "IsAdBreakEnable", "IsRewardOnInter",
                                                "IsShufflingInter", "IsShufflingRewardedVideoInter"}));
    EXPECT_EQ(Row("InterBreakTimeDelay").inAppDefault, 35);
    EXPECT_EQ(Row("InterBreakTimeDelay").notReady, 40);
    EXPECT_EQ(RemoteSwitch::InAppDefaults().size(), RemoteSwitch::All().size());
    // This also pins the stored type: std::get throws if the default is held as anything but a
    // 64-bit integer, and the test fails.
    EXPECT_EQ(std::get<std::int64_t>(RemoteSwitch::InAppDefaults().at("InterDelay")), 10);
}

// config/README.md carries the table generated from the rows; a change to one shows in the other.
TEST(RemoteSwitchTableTest, TheConfigReadmeCarriesTheGeneratedTable) {
    std::ifstream in(std::filesystem::path(MISCHIEF_SOURCE_DIR) / "config/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string table = RemoteSwitch::MarkdownTable();
    // The match is exact, spaces and line breaks included. A readme that cannot be opened leaves
    // the text empty, so it fails here too.
    EXPECT_NE(text.str().find(table), std::string::npos) << "replace the key table of config/README.md with:\n"
                                                         << table;
}

TEST_F(AdsStaticVariableTest, NotReadyValuesBeforeTheDependencyCheck) {
    ASSERT_FALSE(Facade::FirebaseInitialized());
    for (const Getter& g : kGetters) EXPECT_EQ(g.read(), Row(g.property).notReady != 0) << g.property;
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 40.0f);
    // Shows that the values above came from the table's notReady column and not from a remote
    // configuration that happened to agree.
    EXPECT_TRUE(firebase().valueReads().empty()) << "the remote configuration was asked before it was ready";
}

TEST_F(AdsStaticVariableTest, DependenciesUnavailableKeepNotReadyValuesForTheLaunch) {
    ExpectLog(LogType::Error, "Could not resolve all Firebase dependencies: UnavilableMissing");
    sim.firebase.dependencyStatus = "UnavilableMissing";
    ConfigureServices();
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Could not resolve all Firebase dependencies"); }));
    EXPECT_EQ(log->Count(LogType::Error, "Could not resolve all Firebase dependencies: UnavilableMissing"), 1);
    // Leaves time for a retry to happen; without it the counts below would be taken right after
    // the failure and could miss one.
    SettleFor(5);
    EXPECT_FALSE(Facade::FirebaseInitialized());
    EXPECT_EQ(firebase().dependencyChecks(), 1) << "nothing retries a failed dependency check";
    EXPECT_EQ(firebase().fetches(), 0);
    // These three switches differ between the two columns, so they tell the stages apart: the
    // delay would be 35 instead of 40 if the in-app defaults had taken over.
    EXPECT_FALSE(Ads::IsAdBreakEnable());
    EXPECT_TRUE(Ads::IsRewardOnInter());
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 40.0f);
}

TEST_F(AdsStaticVariableTest, InAppDefaultsOnceInitialised) {
    sim.firebase.fetchOutcomes = {"pending"};  // nothing fetched: the defaults are in force
    ConfigureServices();
    // The wait below looks for a log line, and the switch has to exist before the facade starts
    // reading it.
    SetDebugLogs(true);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Latest Fetch call still pending."); })) << log->Dump();
    ASSERT_TRUE(Facade::FirebaseInitialized());
    for (const Getter& g : kGetters) EXPECT_EQ(g.read(), Row(g.property).inAppDefault != 0) << g.property;
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 35.0f);
    EXPECT_EQ(firebase().GetValue("InterDelay").LongValue(), 10);
}

TEST_F(AdsStaticVariableTest, FetchedValuesCountAfterActivation) {
    // The three entries arrive as a number, a boolean and a string, and each must reach its
    // getter. 12.5 has an exact float form, so plain equality holds.
    ServeRemoteValues(R"({"entries":{"InterBreakTimeDelay":12.5,"IsAdBreakEnable":false,"IsShufflingInter":"true"}})");
    SetDebugLogs(true);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return Activated(); })) << log->Dump();
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 12.5f);
    EXPECT_FALSE(Ads::IsAdBreakEnable());
    EXPECT_TRUE(Ads::IsShufflingInter());
    // False is the in-app default here while the not-ready value is true, so this also proves that
    // the not-ready stage is over.
    EXPECT_FALSE(Ads::IsRewardOnInter()) << "a key missing on the server keeps its in-app default";
    EXPECT_TRUE(log->Contains("Remote data loaded and ready (last fetch time 2026-01-01 00:00:"));
    EXPECT_EQ(endpoint->requests(), 1);
}

TEST_F(AdsStaticVariableTest, InterAllowTestsItsFourConditionsInOrder) {
    // Set by hand to skip the dependency check and the fetch. While it is false the getters answer
    // without asking the remote configuration, and the lists of reads would stay empty.
    Facade::FirebaseInitialized() = true;
    struct Row {
        bool reachable;
        const char* inter;
        const char* admob;
        const char* max;
        const char* enabled;
        bool expected;
        // The keys expected to be asked, in order; a list that stops early shows which condition
        // ended the test. With InterAllow true and both networks false, IsAdsEnabled is not read;
        // with AdmobInterAllow true, MaxInterAllow is skipped.
        std::vector<std::string> reads;
    };
    const Row rows[] = {
        {false, "true", "true", "true", "true", false, {}},
        {true, "false", "true", "true", "true", false, {"InterAllow"}},
        {true, "true", "false", "false", "true", false, {"InterAllow", "AdmobInterAllow", "MaxInterAllow"}},
        {true,
         "true",
         "false",
         "true",
         "false",
         false,
         {"InterAllow", "AdmobInterAllow", "MaxInterAllow", "IsAdsEnabled"}},
        {true, "true", "true", "false", "true", true, {"InterAllow", "AdmobInterAllow", "IsAdsEnabled"}},
        {true,
         "true",
         "false",
         "true",
         "true",
         true,
         {"InterAllow", "AdmobInterAllow", "MaxInterAllow", "IsAdsEnabled"}},
    };
    for (const auto& r : rows) {
        Network::SetInternetReachability(r.reachable ? NetworkReachability::ReachableViaCarrierDataNetwork
                                                     : NetworkReachability::NotReachable);
        firebase().ActivateValues({{"InterAllow", r.inter},
                                   {"AdmobInterAllow", r.admob},
                                   {"MaxInterAllow", r.max},
                                   {"IsAdsEnabled", r.enabled}});
        // The record must start empty for each row, or reads from the previous row would be
        // counted in this one.
        firebase().ClearValueReads();
        EXPECT_EQ(Ads::IsInterAllow(), r.expected) << r.inter << r.admob << r.max << r.enabled;
        EXPECT_EQ(firebase().valueReads(), r.reads);
    }
}

TEST_F(AdsStaticVariableTest, NoNetworkRefusesInterstitialsEvenBeforeTheConfigurationIsReady) {
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(Ads::IsInterAllow());
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // With the network back, the not-ready values alone let the interstitial through, so the
    // refusal above came from reachability.
    EXPECT_TRUE(Ads::IsInterAllow());
}

TEST_F(AdsStaticVariableTest, AdsRemovedStateSurvivesARestart) {
    testing_support::TempDir dir;
    // Both launches must be given the same directory, as it is the link between them.
    RestartEngine(dir.path());
    ConfigureServices();
    EXPECT_FALSE(Ads::IsAllAdsRemoved());
    EXPECT_FALSE(Ads::IsFullScreenAdsRemoved());
    Ads::PurchaseRemoveAdsSuccessful();
    EXPECT_TRUE(Ads::IsAllAdsRemoved());

    RestartEngine(dir.path());  // a new launch: nothing but the store carries over
    ConfigureServices();
    // Nothing is purchased in this launch, so a true answer can only come from what the first one
    // stored.
    EXPECT_TRUE(Ads::IsAllAdsRemoved());
    EXPECT_TRUE(Ads::IsFullScreenAdsRemoved());
    // Pins the key and value on disk; under another key, purchases already stored would no longer
    // be found.
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAdsPurchased"), 1);
    EXPECT_FALSE(Facade::FirebaseInitialized()) << "the remote state does not carry over";
}

TEST_F(AdsStaticVariableTest, MasterBlockCountsAsFullScreenAdsRemoved) {
    {
        // The block is set inside the scope and the checks wait until it has closed.
        ConstructionScope scope;
        GameObject::Create("AdCallController")->AddComponent<Facade>()->isAdsBlock = true;
    }
    EXPECT_TRUE(Ads::IsFullScreenAdsRemoved());
    // The block stops full-screen ads without counting as a purchase, so the two answers differ
    // here, while after a purchase both are true.
    EXPECT_FALSE(Ads::IsAllAdsRemoved());
}

}  // namespace
