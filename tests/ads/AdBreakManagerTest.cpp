// Ad breaks: when a break comes (after its delay of unpaused play, restarted by full-screen ads),
// the short countdown and its interstitial request, the full-screen countdown with the game
// frozen and unfrozen however it ends, and which switches let breaks run.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/ad_break/AdBreakManager.h"
#include "platform/app/Network.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

using namespace engine;
using BrimCode::AdBreak::AdBreakManager;

namespace {

class AdBreakManagerTest : public testing_support::AdNetworkTest {
protected:
    // The networks and the facade up, remote values ready with breaks on and 35 s between them.
    void SetUp() override {
        StartInitialised();
        RemoteReady({{"IsAdBreakEnable", "true"}, {"InterBreakTimeDelay", "35"}});
    }
    // A manager with its panels, started.
    AdBreakManager* MakeBreaks(bool fullScreen, bool testing = false) {
        AdBreakManager* m = nullptr;
        {
            ConstructionScope scope;
            GameObject* root = GameObject::Create("AdBreaks");
            m = root->AddComponent<AdBreakManager>();
            m->isUseFullScreen = fullScreen;
            m->isTesting = testing;
            auto panel = [root](const char* name) {
                GameObject* go = GameObject::Create(name);
                go->transform().SetParent(&root->transform());
                go->SetActive(false);
                return go;
            };
            m->mainPanel = panel("AdBreakPanel");
            m->timerUiPopup = panel("AdBreakTimerPopup");
            m->timerText = GameObject::Create("AdBreakTimerText")->AddComponent<Text>();
            m->fullScreenUI = panel("AdBreakFullScreen");
            m->timeCounterText = GameObject::Create("AdBreakCounterText")->AddComponent<Text>();
        }
        Step();
        return m;
    }
    static bool PopupShown(AdBreakManager* m) { return m->timerUiPopup->activeSelf(); }
    int Requests() const { return Count("request", "interstitial"); }
};

TEST_F(AdBreakManagerTest, AShortBreakComesAfterItsDelayOfUnpausedPlayAndAsksForAnInterstitial) {
    AdBreakManager* m = MakeBreaks(false);
    EXPECT_FLOAT_EQ(m->delayBeforeCountDown, 35);
    Advance(20);
    GameObject* pausePanel = GameObject::Create("PausePanel");
    Time::Freeze(pausePanel);  // the player pauses: game time stands still for 30 s
    Advance(30);
    Time::ReleaseFreeze(pausePanel);
    Advance(14.8);
    EXPECT_FALSE(PopupShown(m));
    Advance(0.4);
    ASSERT_TRUE(PopupShown(m));
    EXPECT_EQ(m->timerText->text(), "Short ad break in 5 seconds!");
    Advance(1);
    EXPECT_EQ(m->timerText->text(), "Short ad break in 4 seconds!");
    EXPECT_EQ(Requests(), 0);
    Advance(4.1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_FALSE(PopupShown(m));
    EXPECT_TRUE(m->isRunning()) << "the clock restarts";
}

TEST_F(AdBreakManagerTest, AFullScreenAdDuringTheWaitRestartsTheDelay) {
    AdBreakManager* m = MakeBreaks(false);
    Advance(30);
    m->ResetAdBreaks();  // a rewarded video shown
    Advance(30);
    EXPECT_FALSE(PopupShown(m));
    Advance(5.2);
    EXPECT_TRUE(PopupShown(m));
}

TEST_F(AdBreakManagerTest, RestartAtSetsTheNextDelayUntilTheNextReset) {
    AdBreakManager* m = MakeBreaks(false);
    m->RestartAdBreakAt(10);
    Advance(10.2);
    EXPECT_TRUE(PopupShown(m));
    m->ResetAdBreaks();
    Advance(30);
    EXPECT_FALSE(PopupShown(m)) << "back to 35 s";
    Advance(5.2);
    EXPECT_TRUE(PopupShown(m));
}

// The full-screen countdown freezes the game; whatever ends it ends the freeze. A freeze the
// player's pause panel holds is not the break's to end.
TEST_F(AdBreakManagerTest, TheFullScreenCountdownFreezesTheGameUntilItEndsHoweverItEnds) {
    struct Case {
        const char* name;
        std::function<void(AdBreakManager*)> interrupt;  // 3 s into the 7-s countdown; none: runs out
        int requests;
    };
    const Case cases[] = {
        {"runs out", nullptr, 1},
        {"a full-screen ad resets the breaks", [](AdBreakManager* m) { m->ResetAdBreaks(); }, 0},
        {"the breaks are stopped", [](AdBreakManager* m) { m->StopAdBreaks(); }, 0},
        {"tap to continue", [](AdBreakManager* m) { m->TapToContinue(); }, 1},
        {"the break's object goes away", [](AdBreakManager* m) { Destroy(&m->gameObject()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace->records.clear();
        AdBreakManager* m = MakeBreaks(true);
        Ref<AdBreakManager> alive(m);
        Advance(35.2 + 5);  // the delay, then the short countdown
        ASSERT_TRUE(Time::IsFrozen());
        EXPECT_TRUE(m->fullScreenUI->activeSelf());
        EXPECT_FALSE(PopupShown(m));
        EXPECT_EQ(m->timeCounterText->text(), " 7");
        Advance(3);
        EXPECT_TRUE(Time::IsFrozen());
        if (c.interrupt) c.interrupt(m);
        Advance(c.interrupt ? 0.1 : 4.1);
        EXPECT_FALSE(Time::IsFrozen());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        if (alive) {
            EXPECT_FALSE(alive->fullScreenUI->activeSelf());
        }
        EXPECT_EQ(Requests(), c.requests);
        if (alive) Destroy(&alive->gameObject());
        Advance(5);  // any interstitial asked for has closed
    }
}

TEST_F(AdBreakManagerTest, BreaksRunWhenSwitchedOnOrTestingAndOnlyWhileInterstitialsAreAllowed) {
    struct Case {
        const char* name;
        const char* adBreaks;  // the remote switch
        bool testing;
        bool online;
        bool breaks;
    };
    const Case cases[] = {
        {"switched on", "true", false, true, true},
        {"switched off", "false", false, true, false},
        {"switched off, testing", "false", true, true, true},
        {"testing, no network", "false", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firebase().ActivateValues({{"IsAdBreakEnable", c.adBreaks}, {"InterBreakTimeDelay", "35"}});
        Network::SetInternetReachability(c.online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                  : NetworkReachability::NotReachable);
        AdBreakManager* m = MakeBreaks(false, c.testing);
        Advance(35.2);
        EXPECT_EQ(PopupShown(m), c.breaks);
        Destroy(&m->gameObject());
        Advance(6);
    }
}

}  // namespace
