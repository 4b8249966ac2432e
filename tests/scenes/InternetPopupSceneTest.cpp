// The no-internet pop-up as the main menu carries it: online (the probe answered on loopback) it
// stays down; with the link down it comes up as a card that leaves the menu's buttons to the
// player; RETRY closes it and it stays closed; with the remote switch off at the scene's start
// no probe is ever sent.
#include <gtest/gtest.h>

#include "ads/AdCallController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedNetwork.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/InternetChecker.h"

using namespace engine;

namespace {

class InternetPopupSceneTest : public testing_support::EngineTest {
protected:
    InternetPopupSceneTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
    }
    InternetChecker* LoadMenu() {
        // The splash makes the persistent dispatcher; the ad managers' delayed calls need it.
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
        SceneManager::LoadScene("_main_menu");
        Step();
        return FindObjectOfType<InternetChecker>();
    }
    static GameObject* Panel() { return GameObject::Find("NoInternetPanel"); }
    static bool Shown() { return Panel() && Panel()->activeInHierarchy(); }
    static void SetLink(bool up) {
        sdk::NetworkSimulation n;
        n.down = !up;
        sdk::ServiceHub::Get().networkSimulator().Set(n, Engine::Current().unscaledTime());
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(InternetPopupSceneTest, ComesUpWithTheLinkDownAsACardAndRetryClosesIt) {
    InternetChecker* checker = LoadMenu();
    ASSERT_NE(checker, nullptr);
    Advance(6.0);
    EXPECT_FALSE(Shown()) << "online";
    EXPECT_EQ(checker->probesSent(), 2);

    SetLink(false);
    Advance(5.1);
    ASSERT_TRUE(Shown());
    // A card, not a cover: a tap on the menu's PLAY button reaches PLAY, one on the card reaches
    // the card.
    UiElement play, card;
    ASSERT_TRUE(UiLayout::RectOf(*GameObject::Find("PlayButton"), play));
    ASSERT_TRUE(UiLayout::RectOf(*GameObject::Find("NoInternetCard"), card));
    const Vector2 onPlay{play.rect.x + play.rect.width / 2, play.rect.y + play.rect.height / 2};
    GameObject* hit = EventSystem::RaycastTopmost(onPlay);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "PlayButton");
    hit = EventSystem::RaycastTopmost({card.rect.x + 20, card.rect.y + card.rect.height - 20});
    ASSERT_NE(hit, nullptr);
    bool underPanel = false;
    for (Transform* t = &hit->transform(); t; t = t->parent()) underPanel |= &t->gameObject() == Panel();
    EXPECT_TRUE(underPanel) << hit->name();

    Advance(1.0);  // between two probes
    const int sent = checker->probesSent();
    ASSERT_TRUE(EventSystem::ClickByName("RetryButton"));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(checker->probesSent(), sent) << "the button sends no probe";
    // The link is down, so the device reports no network: the loop's next failed probe, then
    // its 10 s of recheck, bring the panel back; not before.
    const double closedAt = Time::time();
    for (int f = 0; f < 60 * 25 && !Shown(); ++f) Step();
    ASSERT_TRUE(Shown());
    EXPECT_GT(Time::time() - closedAt, 10.0);
    EXPECT_FALSE(checker->_panelManuallyClosed);
    SetLink(true);
    Advance(5.1);
    EXPECT_FALSE(Shown()) << "an answered probe hides it";
}

TEST_F(InternetPopupSceneTest, SwitchOffAtTheScenesStartMeansNoProbe) {
    ExpectLog(LogType::Error, "Remote config: fetch failed: no network (simulated link down)");
    BrimCode::AdsManager::AdCallController::FirebaseInitialized() = true;
    sdk::ServiceHub::Get().firebaseSimulator().ActivateValues({{"InternetCheckPopup", "false"}});
    SetLink(false);
    InternetChecker* checker = LoadMenu();
    ASSERT_NE(checker, nullptr);
    Advance(12.0);
    EXPECT_EQ(checker->probesSent(), 0);
    EXPECT_FALSE(Shown());
}

}  // namespace
