// The analytics fan-out: the event manager's names and halves, the level reporter's counter.
#include <gtest/gtest.h>

#include "analytics/AnalyticsReadiness.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/GameAnalyticsEvents.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/GameAnalyticsSdk.h"
#include "sdk/ServiceTestSupport.h"

using namespace engine;
using namespace sdk;
using BrimCode::Analytics::AnalyticsReadiness;
using BrimCode::Analytics::BrimAnalyticsEventManager;

namespace {

// The tests drive the event manager and the level reporter, then read the hub's shared record
// list, where calls to all services stand in the order they were made. That one list is what lets
// a test check which service was called first, and that a gated or replaced service got nothing.
class AnalyticsTest : public testing_support::ServicesTest {
protected:
    // Each call adds another manager, which takes over as the instance, so a test that needs a
    // single manager calls this once and keeps the pointer. The result is read back through
    // Instance(), which relies on the component registering itself while it is being added.
    BrimAnalyticsEventManager* Manager() {
        GameObject::Create("BrimAnalyticsEventManager")->AddComponent<BrimAnalyticsEventManager>();
        return BrimAnalyticsEventManager::Instance();
    }
    // "service:call:name" of every record the services took, in order ("refused:" before the
    // ones they refused).
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (auto& r : hub().analytics().records())
            out.push_back((r.refused.empty() ? "" : "refused:") + r.service + ":" + r.call + ":" + r.name);
        return out;
    }
};

TEST_F(AnalyticsTest, ManagerIsAbsentUntilOneRegisters) {
    EXPECT_EQ(BrimAnalyticsEventManager::Instance(), nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<BrimAnalyticsEventManager> first(Manager());
    ASSERT_TRUE(first);
    auto* newer = Manager();
    // Gives the replaced manager a frame in which to be destroyed before the Ref is checked.
    Step();
    EXPECT_EQ(BrimAnalyticsEventManager::Instance(), newer);
    EXPECT_FALSE(first) << "the earlier manager is destroyed";
}

TEST_F(AnalyticsTest, PrefixedEventsGoToBothServicesFirebaseFirst) {
    auto* m = Manager();
    // Each service gets the catalogue's name, mended only where that service would refuse it.
    struct Row {
        // A pointer to member lets one loop run the same checks over different event methods.
        void (BrimAnalyticsEventManager::*op)(const std::string&);
        const char* placement;
        const char* firebaseName;
        const char* designName;
    };
    // For firebase, spaces become underscores. The design name keeps its spaces but is cut to 32
    // characters: "ADS_INTER_Admob Interstitial Ad Called" has 38, so it loses "Called" and ends
    // in a space, while the 26 characters of "ADS_INTER_Max Inter Called" fit.
    const Row rows[] = {
        {&BrimAnalyticsEventManager::VideoEvent, "rewarded_ad_show", "ADS_REWARDED_rewarded_ad_show",
         "ADS_REWARDED_rewarded_ad_show"},
        {&BrimAnalyticsEventManager::InterstitialEvent, "Max Inter Called", "ADS_INTER_Max_Inter_Called",
         "ADS_INTER_Max Inter Called"},
        {&BrimAnalyticsEventManager::InterstitialEvent, "Admob Interstitial Ad Called",
         "ADS_INTER_Admob_Interstitial_Ad_Called", "ADS_INTER_Admob Interstitial Ad "},
        {&BrimAnalyticsEventManager::CustomScreenEvent, "Shop", "GD_SCREEN_Shop", "GD_SCREEN_Shop"},
        {&BrimAnalyticsEventManager::CustomBtnEvent, "Play", "GD_BTN_Play", "GD_BTN_Play"},
    };
    ASSERT_FALSE(AnalyticsReadiness::FirebaseInitialized());  // these halves are not gated
    for (const auto& r : rows) {
        hub().analytics().ClearHistory();
        (m->*r.op)(r.placement);
        EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("firebase:log_event:") + r.firebaseName,
                                                     std::string("gameanalytics:design:") + r.designName}));
    }
}

TEST_F(AnalyticsTest, ProgressionEventGatesOnlyItsFirebaseHalf) {
    auto* m = Manager();
    // With the readiness flag unset, the firebase event is dropped but both gameanalytics calls
    // still go out. The event name is ProgressionName(2) followed by the level: "GD_LVL_Complete"
    // and 7.
    m->ProgressionEvent(2, 7);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"gameanalytics:progression:7", "gameanalytics:design:GD_LVL_Complete7"}));

    hub().analytics().ClearHistory();
    AnalyticsReadiness::FirebaseInitialized() = true;
    m->ProgressionEvent(2, 7);
    m->ProgressionEvent(6, 12);
    // Id 6 names no progression: the first service refuses the bare number as a name, and the
    // second service's progression call, which would refuse status 6, is left to the design
    // event of the same name.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"firebase:log_event:GD_LVL_Complete7", "gameanalytics:progression:7",
                                                 "gameanalytics:design:GD_LVL_Complete7",
                                                 "refused:firebase:log_event:12", "gameanalytics:design:12"}));
    // Two calls were made but only one progression is recorded, the one for id 2; its first
    // parameter is that id, passed on as the status.
    auto p = hub().analytics().Find("gameanalytics", "progression");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(p[0].params[0].value), 2);
}

// A binding installed in place of a simulator receives the calls; the game code is unchanged.
TEST_F(AnalyticsTest, InstalledBindingReplacesTheSimulator) {
    // Keeps only the names of design events, from both overloads, and swallows the other calls. It
    // reports itself as initialized from the start.
    struct Recorder final : GameAnalyticsSdk {
        void Initialize() override {}
        bool initialized() const override { return true; }
        void NewDesignEvent(const std::string& e) override { designs.push_back(e); }
        void NewDesignEvent(const std::string& e, float) override { designs.push_back(e); }
        void NewProgressionEvent(GAProgressionStatus, const std::string&) override {}
        void NewProgressionEvent(GAProgressionStatus, const std::string&, int) override {}
        void NewAdEvent(GAAdAction, GAAdType, const std::string&, const std::string&) override {}
        std::vector<std::string> designs;
    };
    auto recorder = std::make_shared<Recorder>();
    // Only the gameAnalytics slot is filled; firebase calls still reach the simulator's records,
    // as the last check shows.
    ServiceBindings b;
    b.gameAnalytics = recorder;
    hub().InstallBindings(b);
    Manager()->CustomBtnEvent("Play");
    EXPECT_EQ(recorder->designs, (std::vector<std::string>{"GD_BTN_Play"}));
    // No gameanalytics record may appear: the design event went to the recorder instead of the
    // simulator.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"firebase:log_event:GD_BTN_Play"}));
}

TEST_F(AnalyticsTest, ProgressionNames) {
    // The index is the progression id. Ids 0 and 6 lie outside the named range 1 to 5 and give an
    // empty string, which is why ProgressionEvent(6, 12) above sends the bare name "12".
    const char* names[] = {"", "GD_LVL_Start", "GD_LVL_Complete", "GD_LVL_Fail", "GD_LVL_Tie", "GD_LVL_Retry", ""};
    for (int id = 0; id <= 6; ++id) EXPECT_EQ(BrimAnalyticsEventManager::ProgressionName(id), names[id]) << id;
}

TEST_F(AnalyticsTest, LevelReporterCountsFromOneOnTheFirstRun) {
    ASSERT_EQ(PlayerPrefs::GetInt("Mission"), 0);
    // The first use of the reporter reads the stored level; finding 0, it stores 1 and takes that
    // as its level.
    GameAnalyticsEvents* g = GameAnalyticsEvents::Instance();
    EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 1);
    EXPECT_EQ(g->gameLevel(), 1);
    g->OnLevelStarted();
    // Completing a level raises the stored number from 1 to 2 for the next run, but the reporter's
    // own level stays 1, so the failure and restart that follow still report level 1.
    g->OnLevelComplete();
    EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 2);
    g->OnLevelFail();
    g->OnLevelRestart();
    auto p = hub().analytics().Find("gameanalytics", "progression");
    ASSERT_EQ(p.size(), 3u);
    // The numbers are the progression statuses, expected as the first parameter; the level comes
    // second.
    const std::pair<const char*, int> expected[] = {{"lvl Start", 1}, {"lvl Completed", 2}, {"lvl Fail", 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].name, expected[i].first);
        EXPECT_EQ(std::get<std::int64_t>(p[i].params[0].value), expected[i].second);
        EXPECT_EQ(std::get<std::int64_t>(p[i].params[1].value), 1) << "this run keeps reporting the level it read";
    }
    // The service refuses status Undefined: the restart is a design event with the level as value.
    auto d = hub().analytics().Find("gameanalytics", "design");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].name, "Restart btn");
    EXPECT_EQ(std::get<double>(d[0].params.at(0).value), 1.0);
    EXPECT_TRUE(hub().analytics().Refused().empty());
}

TEST_F(AnalyticsTest, LevelReporterReadsAStoredLevel) {
    // The level has to be stored before the reporter is first used, since it is read at that
    // point; a stored value other than 0 is kept and not raised.
    PlayerPrefs::SetInt("Mission", 5);
    EXPECT_EQ(GameAnalyticsEvents::Instance()->gameLevel(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 5);
}

}  // namespace
