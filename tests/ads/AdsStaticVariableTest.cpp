// The ad switches through the life of the remote configuration: not ready, in-app defaults,
// fetched values; the interstitial gate; the stored ads-removed state.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/app/Network.h"

using namespace engine;

namespace {

class AdsStaticVariableTest : public testing_support::AdsTest {};

struct SwitchRow {
    const char* name;
    bool (*read)();
    bool notReady;
    bool inApp;
};

const SwitchRow kSwitches[] = {
    {"IsAllInterAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAllInterAllow, true, true},
    {"IsAdmobInterAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAdmobInterAllow, true, true},
    {"IsMaxInterAllow", &BrimCode::AdsManager::AdsStaticVariable::IsMaxInterAllow, true, true},
    {"IsAdsEnabled", &BrimCode::AdsManager::AdsStaticVariable::IsAdsEnabled, true, true},
    {"IsAdBreakEnable", &BrimCode::AdsManager::AdsStaticVariable::IsAdBreakEnable, false, true},
    {"InternetCheckPopup", &BrimCode::AdsManager::AdsStaticVariable::InternetCheckPopup, true, true},
    {"EnablePubScale", &BrimCode::AdsManager::AdsStaticVariable::EnablePubScale, true, true},
    {"IsEnableRewardBtn", &BrimCode::AdsManager::AdsStaticVariable::IsEnableRewardBtn, true, true},
    {"IsRewardOnInter", &BrimCode::AdsManager::AdsStaticVariable::IsRewardOnInter, true, false},
    {"IsAdmobPaidEventAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAdmobPaidEventAllow, true, true},
    {"IsBannerPaidEventAllow", &BrimCode::AdsManager::AdsStaticVariable::IsBannerPaidEventAllow, true, true},
    {"IsBigBannerPaidEventAllow", &BrimCode::AdsManager::AdsStaticVariable::IsBigBannerPaidEventAllow, true, true},
    {"IsMenuInter1Show", &BrimCode::AdsManager::AdsStaticVariable::IsMenuInter1Show, true, true},
    {"IsMenuInter2Show", &BrimCode::AdsManager::AdsStaticVariable::IsMenuInter2Show, true, true},
    {"IsMenuInter3Show", &BrimCode::AdsManager::AdsStaticVariable::IsMenuInter3Show, true, true},
    {"IsShufflingInter", &BrimCode::AdsManager::AdsStaticVariable::IsShufflingInter, true, false},
    {"IsShufflingRewardedVideoInter", &BrimCode::AdsManager::AdsStaticVariable::IsShufflingRewardedVideoInter, true,
     false},
    {"IsAppOpenAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAppOpenAllow, true, true},
    {"IsAppOpenAfterInter", &BrimCode::AdsManager::AdsStaticVariable::IsAppOpenAfterInter, true, true},
    {"IsBigBannerAllow", &BrimCode::AdsManager::AdsStaticVariable::IsBigBannerAllow, true, true},
    {"IsBannerAllow", &BrimCode::AdsManager::AdsStaticVariable::IsBannerAllow, true, true},
    {"IsAdmobBannerAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAdmobBannerAllow, true, true},
    {"IsMaxBannerAllow", &BrimCode::AdsManager::AdsStaticVariable::IsMaxBannerAllow, true, true},
    {"IsMaxRewardedAllow", &BrimCode::AdsManager::AdsStaticVariable::IsMaxRewardedAllow, true, true},
    {"IsAdmobRewardedAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAdmobRewardedAllow, true, true},
    {"IsAdmobRewardedInterAllow", &BrimCode::AdsManager::AdsStaticVariable::IsAdmobRewardedInterAllow, true, true},
};

TEST_F(AdsStaticVariableTest, NotReadyValuesBeforeTheDependencyCheck) {
    ASSERT_FALSE(Facade::FirebaseInitialized());
    for (const auto& s : kSwitches) EXPECT_EQ(s.read(), s.notReady) << s.name;
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 40.0f);
    EXPECT_TRUE(firebase().valueReads().empty()) << "the remote configuration was asked before it was ready";
}

TEST_F(AdsStaticVariableTest, DependenciesUnavailableKeepNotReadyValuesForTheLaunch) {
    ExpectLog(LogType::Error, "Could not resolve all Firebase dependencies: UnavilableMissing");
    sim.firebase.dependencyStatus = "UnavilableMissing";
    ConfigureServices();
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Could not resolve all Firebase dependencies"); }));
    EXPECT_EQ(log->Count(LogType::Error, "Could not resolve all Firebase dependencies: UnavilableMissing"), 1);
    SettleFor(5);
    EXPECT_FALSE(Facade::FirebaseInitialized());
    EXPECT_EQ(firebase().dependencyChecks(), 1) << "nothing retries a failed dependency check";
    EXPECT_EQ(firebase().fetches(), 0);
    EXPECT_FALSE(Ads::IsAdBreakEnable());
    EXPECT_TRUE(Ads::IsRewardOnInter());
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 40.0f);
}

TEST_F(AdsStaticVariableTest, InAppDefaultsOnceInitialised) {
    sim.firebase.fetchOutcomes = {"pending"};  // nothing fetched: the defaults are in force
    ConfigureServices();
    SetDebugLogs(true);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Latest Fetch call still pending."); })) << log->Dump();
    ASSERT_TRUE(Facade::FirebaseInitialized());
    for (const auto& s : kSwitches) EXPECT_EQ(s.read(), s.inApp) << s.name;
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 35.0f);
    EXPECT_EQ(firebase().GetValue("InterDelay").LongValue(), 10);
}

TEST_F(AdsStaticVariableTest, FetchedValuesCountAfterActivation) {
    ServeRemoteValues(R"({"entries":{"InterBreakTimeDelay":12.5,"IsAdBreakEnable":false,"IsShufflingInter":"true"}})");
    SetDebugLogs(true);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return Activated(); })) << log->Dump();
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 12.5f);
    EXPECT_FALSE(Ads::IsAdBreakEnable());
    EXPECT_TRUE(Ads::IsShufflingInter());
    EXPECT_FALSE(Ads::IsRewardOnInter()) << "a key missing on the server keeps its in-app default";
    EXPECT_TRUE(log->Contains("Remote data loaded and ready (last fetch time 2026-01-01 00:00:"));
    EXPECT_EQ(endpoint->requests(), 1);
}

TEST_F(AdsStaticVariableTest, InterAllowTestsItsFourConditionsInOrder) {
    Facade::FirebaseInitialized() = true;
    struct Row {
        bool reachable;
        const char* inter;
        const char* admob;
        const char* max;
        const char* enabled;
        bool expected;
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
        firebase().ClearValueReads();
        EXPECT_EQ(Ads::IsInterAllow(), r.expected) << r.inter << r.admob << r.max << r.enabled;
        EXPECT_EQ(firebase().valueReads(), r.reads);
    }
}

TEST_F(AdsStaticVariableTest, NoNetworkRefusesInterstitialsEvenBeforeTheConfigurationIsReady) {
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(Ads::IsInterAllow());
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Ads::IsInterAllow());
}

TEST_F(AdsStaticVariableTest, AdsRemovedStateSurvivesARestart) {
    testing_support::TempDir dir;
    RestartEngine(dir.path());
    ConfigureServices();
    EXPECT_FALSE(Ads::IsAllAdsRemoved());
    EXPECT_FALSE(Ads::IsFullScreenAdsRemoved());
    Ads::PurchaseRemoveAdsSuccessful();
    EXPECT_TRUE(Ads::IsAllAdsRemoved());

    RestartEngine(dir.path());  // a new launch: nothing but the store carries over
    ConfigureServices();
    EXPECT_TRUE(Ads::IsAllAdsRemoved());
    EXPECT_TRUE(Ads::IsFullScreenAdsRemoved());
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAdsPurchased"), 1);
    EXPECT_FALSE(Facade::FirebaseInitialized()) << "the remote state does not carry over";
}

TEST_F(AdsStaticVariableTest, MasterBlockCountsAsFullScreenAdsRemoved) {
    {
        ConstructionScope scope;
        GameObject::Create("AdCallController")->AddComponent<Facade>()->isAdsBlock = true;
    }
    EXPECT_TRUE(Ads::IsFullScreenAdsRemoved());
    EXPECT_FALSE(Ads::IsAllAdsRemoved());
}

}  // namespace
