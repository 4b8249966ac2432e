// The ad services as the splash scene builds them: the real network managers from the facade's
// templates, the screen kept awake, the consent step starting the network; and the loading-ad
// screen with its texts, the hand-over after 1 s of real time (also while the game is frozen),
// the 3-s safety hide, the 4-s notice, the no-internet pop-up and the test button.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "platform/app/Network.h"
#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneRigs.h"

using namespace engine;
using BrimCode::AdsManager::AdmobManager;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

class AdServicesSceneTest : public testing_support::AdNetworkTest {
protected:
    // The dispatcher is created before the screen. The inner block closes the construction scope
    // before the step, so the screen is complete when its first frame runs.
    LoadingAdScreen* Build() {
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
        {
            ConstructionScope scope;
            scenes::MakeLoadingAdScreen();
        }
        Step();  // the screen starts
        return LoadingAdScreen::Instance();
    }
    // A reference to nothing counts as not shown.
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(AdServicesSceneTest, HandsOverAfterOneSecondOfRealTimeWhileTheGameIsFrozen) {
    LoadingAdScreen* s = Build();
    EXPECT_FALSE(Shown(s->beforeShowAdPanel));
    GameObject* panel = GameObject::Create("PausePanel");
    // The freeze is held in the name of this object, and the same object must release it at the
    // end. The game time noted next proves that only real time moved on.
    Time::Freeze(panel);
    const double gameTime = Time::time();
    int calls = 0;
    s->ShowLoadingAdScreen([&] { ++calls; }, false);
    EXPECT_TRUE(Shown(s->beforeShowAdPanel));
    EXPECT_EQ(s->showTxt->text(), " SHOWING AD ");
    // The two advances close in on the one-second mark: nothing at 0.9 s, exactly one call by 1.1
    // s.
    Advance(0.9);
    EXPECT_EQ(calls, 0);
    Advance(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s->showTxt->text(), " Back To Action ");
    EXPECT_FALSE(Shown(s->beforeShowAdPanel));
    EXPECT_TRUE(AdmobManager::IsBigRectBannerHideCall()) << "hiding the overlay hides the big banner";
    EXPECT_EQ(Time::time(), gameTime) << "no game time passed";
    Time::ReleaseFreeze(panel);
}

TEST_F(AdServicesSceneTest, WithTheCheckTheOverlayStaysUntilTheSafetyHide) {
    LoadingAdScreen* s = Build();
    int calls = 0;
    // With true the hand-over still comes after one second but leaves the overlay up. The second
    // advance reaches 3.1 s, just past the safety hide.
    s->ShowLoadingAdScreen([&] { ++calls; }, true);
    Advance(1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Shown(s->beforeShowAdPanel));
    Advance(2.0);
    EXPECT_FALSE(Shown(s->beforeShowAdPanel));
}

TEST_F(AdServicesSceneTest, ScreenUsedBeforeItStartedHandsOverAfterOneFrame) {
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    LoadingAdScreen* s = LoadingAdScreen::Instance();  // made on demand, not started yet
    int calls = 0;
    // Build is skipped here, so no step has run since the screen was made. Two steps are enough
    // for the call, with no advance of a full second as in the tests above.
    s->ShowLoadingAdScreen([&] { ++calls; }, false);
    Step();
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(AdServicesSceneTest, NoticeShowsForFourSecondsOfRealTime) {
    LoadingAdScreen* s = Build();
    s->AdNotAvaiableEnable();
    EXPECT_TRUE(Shown(s->noInternetOnRewardClick));
    // Still up at 3.9 s and gone at 4.1 s, which brackets the four seconds.
    Advance(3.9);
    EXPECT_TRUE(Shown(s->noInternetOnRewardClick));
    Advance(0.2);
    EXPECT_FALSE(Shown(s->noInternetOnRewardClick));
}

TEST_F(AdServicesSceneTest, NoInternetPopupFollowsReachabilityEveryFiveSecondsWhenSwitchedOnAtStart) {
    for (bool onAtStart : {true, false}) {
        SCOPED_TRACE(onAtStart ? "switch on at start" : "switch off at start");
        // The switch is read when the screen starts, so each round needs a fresh engine, and the
        // remote value has to be in place before Build.
        RestartEngine();
        ConfigureServices();
        RemoteReady({{"InternetCheckPopup", onAtStart ? "true" : "false"}});
        LoadingAdScreen* s = Build();
        RemoteReady({{"InternetCheckPopup", "true"}});  // a later change counts only at the next launch
        Network::SetInternetReachability(NetworkReachability::NotReachable);
        // Losing the connection does not open the pop-up at once: it waits for the check at five
        // seconds, which falls between 4.9 and 5.2 s.
        Advance(4.9);
        EXPECT_FALSE(Shown(s->noInternetPopup));
        Advance(0.3);
        EXPECT_EQ(Shown(s->noInternetPopup), onAtStart);
        if (!onAtStart) continue;
        Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // Each further five seconds contains one more check: this one sees the connection back and
        // closes the pop-up, the next one opens it again.
        Advance(5.0);
        EXPECT_FALSE(Shown(s->noInternetPopup));
        Network::SetInternetReachability(NetworkReachability::NotReachable);
        Advance(5.0);
        ASSERT_TRUE(Shown(s->noInternetPopup));
        GameObject* ok = GameObject::Find("NoInternetOkButton");
        ASSERT_TRUE(ok);
        // The button closes the pop-up directly; no time passes between the click and the check.
        ok->GetComponent<Button>()->Click();
        EXPECT_FALSE(Shown(s->noInternetPopup));
    }
}

TEST_F(AdServicesSceneTest, TestButtonOnlyWithTheMediationTestSwitch) {
    for (bool test : {false, true}) {
        RestartEngine();
        ConfigureServices();
        {
            ConstructionScope scope;
            // The flag is set inside the construction scope and before the loading screen is
            // built, so it already has its value when the screen decides whether to show the test
            // button.
            GameObject::Create("MaxAdsManager")->AddComponent<MaxAdsManager>()->isTestEnable = test;
        }
        LoadingAdScreen* s = Build();
        EXPECT_EQ(Shown(s->maxTestEnableBtn), test);
    }
}

TEST_F(AdServicesSceneTest, TheSplashSceneStartsTheRealManagersAndKeepsTheScreenAwake) {
    // Starts from the other setting, so that the value read after the load can only come from the
    // scene.
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
    E().SetBuildList(scenes::GameBuildList());
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    for (const char* name : {"AdmobManager", "MaxAdsManager", "UmpManager", "LoadingAdScreen"})
        EXPECT_TRUE(GameObject::Find(name)) << name;
    EXPECT_TRUE(GameObject::Find("AdmobManager")->GetComponent<Admob>());
    EXPECT_TRUE(GameObject::Find("MaxAdsManager")->GetComponent<MaxAdsManager>());
    Advance(5);
    // Initialisation is polled for and not expected at a fixed moment, since it ends some frames
    // after the consent step.
    EXPECT_TRUE(StepUntil([] { return Admob::AdmobInitialzed(); })) << "the consent step started the network";
}

}  // namespace
