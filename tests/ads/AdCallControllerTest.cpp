// The facade's reward contract and its analytics operations.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "platform/app/Network.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;
using namespace sdk;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {

class AdCallControllerTest : public testing_support::AdsTest {
protected:
    // Names of the calls recorded for one service, of whatever kind and in recording order, so
    // tests can compare whole sequences. Calls the service refused are not among them; those are
    // read through Refused().
    std::vector<std::string> Names(const std::string& service) {
        std::vector<std::string> out;
        for (auto& r : hub().analytics().Find(service)) out.push_back(r.name);
        return out;
    }
};

// The action is held as the pending reward until a report of success arrives, and is used up by
// it, so a duplicate report finds nothing to run.
TEST_F(AdCallControllerTest, RewardRunsOnceAndOnlyWhenEarned) {
    Facade::Instance();
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(Facade::HasPendingReward());
    Advance(3);  // the loading screen's network call has run; no network reported anything
    EXPECT_EQ(rewards, 0);

    Facade::ActionVideo(true);
    EXPECT_EQ(rewards, 1);
    Facade::ActionVideo(true);
    EXPECT_EQ(rewards, 1) << "a reward runs once";
}

TEST_F(AdCallControllerTest, AdEndedWithoutRewardNeverRunsTheAction) {
    Facade::Instance();
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    // A failed report discards the pending action as well as logging the failure, which is why the
    // success reported afterwards has nothing to grant.
    Facade::ActionVideo(false);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(Facade::HasPendingReward());
    Facade::ActionVideo(true);
    EXPECT_EQ(rewards, 0) << "a later report cannot grant the dropped action";
    auto ga = Names("gameanalytics");
    EXPECT_NE(std::find(ga.begin(), ga.end(), "ad_reward_Failed"), ga.end());
}

TEST_F(AdCallControllerTest, SecondTapWithinTwoSecondsIsDropped) {
    Facade::Instance();
    int first = 0, second = 0;
    Facade::ShowRewardedVideo([&] { ++first; });
    // 1 s after the first request is inside the latch. The dropped request must not replace the
    // pending action either, so the report below still pays the first one.
    Advance(1);
    Facade::ShowRewardedVideo([&] { ++second; });
    Facade::ActionVideo(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // 3.5 s have now passed since the first request, so the latch is open again.
    Advance(2.5);
    Facade::ShowRewardedVideo([&] { ++second; });
    Facade::ActionVideo(true);
    EXPECT_EQ(second, 1);
}

TEST_F(AdCallControllerTest, RewardReportedFromAnotherThreadRunsOnTheMainThread) {
    Facade::Instance();
    MainThreadDispatcher::Instance();
    bool onMain = false;
    int rewards = 0;
    Facade::ShowRewardedVideo([&] {
        onMain = ServiceHub::IsMainThread();
        ++rewards;
    });
    // Joining first means the report has been made before the check; the count is still 0 because
    // the action waits for the dispatcher's turn in the next Step.
    std::thread([] { Facade::ActionVideo(true); }).join();
    EXPECT_EQ(rewards, 0);
    Step();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(onMain);
}

// A report queued from another thread just before the run ends belongs to that run's request:
// it must not grant the reward of a request made in the next run.
TEST_F(AdCallControllerTest, RewardReportedLateInOneRunGrantsNothingInTheNext) {
    Facade::Instance();
    MainThreadDispatcher::Instance();
    Facade::ShowRewardedVideo([] {});
    // No Step follows before the restart, so the report is still queued, not run, when the run
    // ends.
    std::thread([] { Facade::ActionVideo(true); }).join();
    RestartEngine();
    ConfigureServices();
    Facade::Instance();
    MainThreadDispatcher::Instance();
    int rewards = 0;
    Facade::ShowRewardedVideo([&] { ++rewards; });
    // These steps give a leftover report the chance to run; the new request must still be pending
    // after them, and its own report then pays it.
    Step();
    Step();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Facade::HasPendingReward());
    Facade::ActionVideo(true);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdCallControllerTest, RewardedRequestGoesThroughTheLoadingScreen) {
    Facade::Instance();
    Facade::FirebaseInitialized() = true;
    // With shuffling on, the request would not be logged as ad_call_video.
    firebase().ActivateValues({{"IsShuffleRewardVideoInter", "false"}});
    Facade::ShowRewardedVideo([] {});
    LoadingAdScreen* screen = LoadingAdScreen::Instance();
    EXPECT_TRUE(screen->overlayShown());
    Advance(1.1);
    EXPECT_FALSE(screen->overlayShown());
    auto fb = Names("firebase");
    EXPECT_NE(std::find(fb.begin(), fb.end(), "ad_call_video"), fb.end());
}

TEST_F(AdCallControllerTest, InterstitialRequestsRespectNetworkGateAndLatch) {
    Facade::Instance();
    Facade::FirebaseInitialized() = true;
    firebase().ActivateValues({{"InterAllow", "true"},
                               {"AdmobInterAllow", "true"},
                               {"MaxInterAllow", "true"},
                               {"IsAdsEnabled", "true"},
                               {"IsShufflingInter", "false"}});
    auto calls = [&] {
        auto n = Names("gameanalytics");
        return std::count(n.begin(), n.end(), "ad_call_inter");
    };
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    Facade::ShowInter();
    EXPECT_EQ(calls(), 0);
    // No time passes between the offline request and the next one, so the count of 1 also shows
    // that a request refused for lack of network does not set the latch.
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Facade::ShowInter();
    Facade::ShowInter();  // within the 2 s latch
    EXPECT_EQ(calls(), 1);
    Advance(2.1);
    Facade::ShowInter();
    EXPECT_EQ(calls(), 2);
    firebase().ActivateValues({{"InterAllow", "false"}});
    // Waits out the latch first, so that the refusal can only come from InterAllow.
    Advance(2.1);
    Facade::ShowInter();
    EXPECT_EQ(calls(), 2) << "refused by the remote switch";
}

TEST_F(AdCallControllerTest, AnalyticsOperationsFollowTheirGates) {
    Facade* f = Facade::Instance();
    // Not initialised: only the ungated halves go out.
    f->LevelEvents(3);
    f->Event("Internet_Available");
    Facade::FirebaseRegisterEvent("Admob_Inter_Loaded");
    f->AdsEvent("call_inter");
    f->DesignEvent("Shop");
    f->CustomEvent(2);
    // LevelEvents, Event and FirebaseRegisterEvent send nothing until the flag is set; AdsEvent,
    // DesignEvent and CustomEvent still reach gameanalytics, where id 2 is recorded as Map_
    // without its outcome in the name.
    EXPECT_TRUE(Names("firebase").empty());
    EXPECT_EQ(Names("gameanalytics"), (std::vector<std::string>{"ad_call_inter", "Screen_Shop", "Map_"}));

    // Drops the calls of the first half, so the lists below hold only what went out with the flag
    // set.
    hub().analytics().ClearHistory();
    Facade::FirebaseInitialized() = true;
    f->LevelEvents(3);
    // 9 has no level name, so an empty name goes to both services and both refuse it: the first
    // two entries of the refused list.
    f->LevelEvents(9);
    Facade::FirebaseRegisterEvent("Admob_Inter_Loaded");
    f->AdsEvent("reward_completed");
    // Five ids give four firebase names, as the id without a named outcome sends nothing there.
    for (int id : {1, 2, 3, 4, 5}) f->CustomEvent(id);
    EXPECT_EQ(Names("firebase"),
              (std::vector<std::string>{"Game_Level_Win", "Admob_Inter_Loaded", "ad_reward_completed", "Map_Start",
                                        "Map_Win", "Map_Lose", "Map_Tie"}));
    // A status the second service refuses: the named outcome goes out as a design event, an
    // unnamed one reaches the service and is refused there, like the empty level name.
    EXPECT_EQ(Names("gameanalytics"),
              (std::vector<std::string>{"Game_Level_Win", "ad_reward_completed", "Map_", "Map_", "Map_", "Map_Tie"}));
    // Three of the five ids are accepted as progression; of the other two, one became the design
    // event Map_Tie and one was refused.
    auto progression = hub().analytics().Find("gameanalytics", "progression");
    ASSERT_EQ(progression.size(), 3u);
    std::vector<std::string> refused;
    for (auto& r : hub().analytics().Refused()) refused.push_back(r.service + ":" + r.call + ":" + r.name);
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "firebase:log_event:", "gameanalytics:design:", "gameanalytics:progression:Map_"}));
    EXPECT_EQ(Facade::RemoteConfigOffset(), "_0");
}

TEST_F(AdCallControllerTest, FourValueAdEventGoesToTheSecondService) {
    Facade::Instance()->AdsEvent(GAAdAction::Show, GAAdType::Interstitial, "max", "menu");
    auto ad = hub().analytics().Find("gameanalytics", "ad");
    ASSERT_EQ(ad.size(), 1u);
    // Parameters are checked by position: the action comes first, as the integer 2 for Show, and
    // the network name third.
    EXPECT_EQ(ad[0].params[0].name, "action");
    EXPECT_EQ(std::get<std::int64_t>(ad[0].params[0].value), 2);
    EXPECT_EQ(std::get<std::string>(ad[0].params[2].value), "max");
}

}  // namespace
