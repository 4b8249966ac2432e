// Every analytics event the game can send (the catalogue, with the placements, levels, unit
// names and serving networks the game binds) passes both services' rules: the simulators refuse
// none of them.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/MaxAdsManager.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/GameAnalyticsEvents.h"
#include "platform/core/GameObject.h"

using namespace engine;
using namespace sdk;
using BrimCode::AdsManager::AdmobManager;
using BrimCode::AdsManager::MaxAdsManager;
using BrimCode::Analytics::BrimAnalyticsEventManager;

namespace {

class AnalyticsCatalogueTest : public testing_support::AdsTest {
protected:
    std::string RefusedDump() {
        std::string out;
        for (auto& r : hub().analytics().Refused())
            out += r.service + " " + r.call + " \"" + r.name + "\": " + r.refused + "\n";
        return out;
    }
};

TEST_F(AnalyticsCatalogueTest, EveryEventOfTheGamePassesBothServices) {
    Facade::FirebaseInitialized() = true;
    Facade* facade = Facade::Instance();
    GameObject::Create("BrimAnalyticsEventManager")->AddComponent<BrimAnalyticsEventManager>();
    BrimAnalyticsEventManager* fanOut = BrimAnalyticsEventManager::Instance();
    ASSERT_TRUE(fanOut);

    // The ad managers' load, failure and blocked-revenue events.
    for (const char* name :
         {"Admob_Inter_Loaded",    "Admob_Inter_Fail",    "Static_Inter_Loaded",    "Static_Inter_Fail",
          "rewarded_Inter_Loaded", "rewarded_Inter_Fail", "Admob_Reward_Loaded",    "Admob_Reward_Fail",
          "Admob_Baner_Loaded",    "Admob_Baner_Fail",    "Admob_Baner_impression", "Admob_MRect_Loaded",
          "Admob_MRect_Fail",      "Admob_ApOpen_Loaded", "Admob_ApOpen_Fail",      "Max_Inter_Loaded",
          "Max_Inter_Fail",        "Max_Reward_Loaded",   "Max_Reward_Fail",        "Max_Baner_Loaded",
          "Max_Baner_Fail",        "Admob_data_block",    "Banner_data_block",      "BigBanner_data_block",
          "Test_Firebase"})
        Facade::FirebaseRegisterEvent(name);
    facade->Event("Internet_Available");
    facade->Event("Internet_Notavailable");
    // The mediation manager's placements.
    for (const char* placement : {"Max Inter Called", "Admob Inter Called", "Admob Static Inter Called",
                                  "Max Interstitial Ad Called", "Admob Interstitial Ad Called"})
        fanOut->InterstitialEvent(placement);
    fanOut->VideoEvent("rewarded_ad_show");
    // The facade's requests.
    for (const char* message :
         {"call_inter", "call_shuffle_inter", "call_static_inter", "call_video", "reward_completed", "reward_Failed"})
        facade->AdsEvent(message);
    // Levels: the mission flow reports every id, with the level chosen in the menu.
    for (int id = 1; id <= 5; ++id)
        for (int level = 1; level <= 100; ++level) fanOut->ProgressionEvent(id, level);
    for (int id = 1; id <= 5; ++id) facade->LevelEvents(id);
    for (int id = 1; id <= 4; ++id) facade->CustomEvent(id);
    GameAnalyticsEvents* reporter = GameAnalyticsEvents::Instance();
    reporter->OnLevelStarted();
    reporter->OnLevelComplete();
    reporter->OnLevelFail();
    reporter->OnLevelRestart();
    // Paid events: every AdMob unit name, every mediation format with every configured network
    // and a network name longer than any parameter value may be.
    firebase().ActivateValues(
        {{"IsAdmobPaidEventAllow", "true"}, {"IsBannerPaidEventAllow", "true"}, {"IsBigBannerPaidEventAllow", "true"}});
    for (const char* unit :
         {"Banner", "Big Banner", "Interstitail", "StaticInterstitial", "RewardedInterstitial", "Rewarded", "AppOpen"})
        AdmobManager::Send_Revenu(AdValue{2500, "USD", 1}, unit);
    const SimulationSettings shipped = LoadSimulationSettings(DefaultConfigDir() / "simulation.json");
    std::vector<std::string> networks{std::string(120, 'N')};
    for (const ServingNetwork& n : shipped.max.networks) networks.push_back(n.name);
    ASSERT_GT(networks.size(), 1u);
    for (const std::string& network : networks)
        for (const char* format : {"INTER", "REWARDED", "BANNER"})
            MaxAdsManager::Instance()->OnAdRevenuePaidEvent("0123456789abcdef",
                                                            MaxAdInfo{"0123456789abcdef", format, network, "", 0.01});

    EXPECT_GT(hub().analytics().Find("firebase", "log_event").size(), 100u);
    EXPECT_GT(hub().analytics().Find("gameanalytics", "design").size(), 100u);
    EXPECT_EQ(hub().analytics().refusedEvents(), 0u) << RefusedDump();
}

}  // namespace
