// The economy through the real game, as a player goes: splash, menu, a cash-shop pack earned
// with videos, a vehicle bought in the garage, a mode unlocked for Cash, its first level played
// through the loading panel, the mission won by smashing three things, home again with the next
// level open, and all of it still there after the game is quit and started again.
//
// The ad networks do not report rewards yet, so the test reports each video watched to the end
// through the facade, as a network's reward callback will.
#include <gtest/gtest.h>

#include "ads/AdCallController.h"
#include "game_flow/GameConstants.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "menus/LvlselectionHandler.h"
#include "platform/app/Application.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedAdScreen.h"
#include "support/EngineTest.h"

using namespace engine;
using BrimCode::AdsManager::AdCallController;
using P = PlayerPrefsHolder;

namespace {

class EconomyEndToEndTest : public testing_support::EngineTest {
protected:
    EconomyEndToEndTest() { Boot(); }
    void Boot() {
        RestartEngine(dir.path());
        GameConstants::CurrentOpen() = GameConstants::LastOpened() = PanelName::MainMenu;
        P::OnCashUpdate().RemoveAllListeners();
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
        SceneManager::LoadScene("_splash");
        Advance(4);  // the splash bar fills in 3 s and opens the menu
        // The app-open ad that greets a start comes up about 6 s in, over the menu; the player
        // goes on once it has closed.
        Advance(3);
        WaitForAdToClose();
    }
    // Frames while a full-screen ad is up (at most 15 s): the player looks at it, it closes.
    void WaitForAdToClose() {
        for (int f = 0; f < 60 * 15 && sdk::SimulatedAdScreen::Current(); ++f) Step();
    }
    std::string ActiveScene() { return E().activeScene() ? E().activeScene()->name() : ""; }
    void Click(const std::string& name) { ASSERT_TRUE(EventSystem::ClickByName(name)) << name << "\n" << log->Dump(); }
    static std::string TextOf(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        return t ? t->text() : "<no shown text " + name + ">";
    }
    static bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
    // Taps `button`, which asks for a video, and watches the ad it brings up to its end: its
    // network grants the reward. A network fails a show now and then (the simulated ones too,
    // seeded): then no ad comes up and the player taps again, at most three times.
    void TapForVideo(const std::string& button) {
        for (int tap = 0; tap < 3; ++tap) {
            WaitForAdToClose();  // e.g. the app-open ad that follows a mediated interstitial
            Click(button);
            ASSERT_TRUE(AdCallController::HasPendingReward());
            const double asked = Time::realtimeSinceStartup();
            Advance(1.2);  // the loading-ad screen hands over after 1 s of real time
            sdk::SimulatedAdScreen* ad = sdk::SimulatedAdScreen::Current();
            if (ad) {
                ad->WatchToEnd();
                // Until the reward and the close of this ad (an app-open ad may follow it).
                const Ref<sdk::SimulatedAdScreen> shown(ad);
                for (int f = 0; f < 60 * 5 && (AdCallController::HasPendingReward() || shown); ++f) Step();
                ASSERT_FALSE(AdCallController::HasPendingReward()) << "the ad ended without its reward";
            }
            // The facade takes the next request once its 2-s latch (real time) is over.
            Advance(std::max(0.0, asked + 2.05 - Time::realtimeSinceStartup()));
            if (ad) return;
        }
        FAIL() << "three taps on " << button << " brought up no ad";
    }
    // Aims the play camera from `from` at `target`; the next frame's aim ray goes there.
    void AimFrom(const Vector3& from, const Vector3& target) {
        auto* follow = FindObjectOfType<FollowCamera>();
        follow->SetEnabled(false);
        follow->transform().SetPosition(from);
        follow->transform().LookAt(target);
    }
    // Grabs the named object (with a video first when it asks for one) and throws it at the
    // north wall.
    void Smash(const std::string& name, bool onVideo) {
        GameObject* obj = GameObject::Find(name);
        ASSERT_NE(obj, nullptr) << name;
        auto* grab = FindObjectOfType<PlayerGrabRaycast>();
        const Vector3 at = obj->transform().position();
        AimFrom(at + Vector3(0, 0.6f, -2.0f), at);
        Step();
        if (onVideo)
            TapForVideo("GrabButton");
        else
            Click("GrabButton");
        ASSERT_TRUE(grab->isHolding) << name;
        AimFrom(grab->handPoint->transform().position() + Vector3(0, 0.2f, -0.5f), {0, 1.5f, 6});
        Click("ThrowButton");
        auto* p = obj->GetComponent<Pickables>();
        for (int f = 0; f < 180 && (grab->isHolding || p->meshParent->enabled()); ++f) Step();
        EXPECT_FALSE(p->meshParent->enabled()) << name << " did not break";
    }
    // Main menu to the level panel of the saved mode, through the garage and the mode panel.
    void ToLevelsOfMode(int mode) {
        Click("PlayButton");
        Click("SelectVehicleButton");
        Click("Mode" + std::to_string(mode) + "Button");
        ASSERT_TRUE(Shown("LvlSelectionPanel"));
    }
    // Level i (0-based) open, and which level carries the indicator.
    static bool LevelOpen(int i) {
        return LvlselectionHandler::Instance()->levelButtons[static_cast<std::size_t>(i)]->interactable;
    }
    static bool LevelMarked(int i) {
        return LvlselectionHandler::Instance()->selectedIndicators[static_cast<std::size_t>(i)]->activeSelf();
    }

    testing_support::TempDir dir;
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(EconomyEndToEndTest, EarnSpendPlayWinAndKeepItAll) {
    ASSERT_EQ(ActiveScene(), "_main_menu");
    EXPECT_EQ(TextOf("CashText"), "50");

    // Cash shop: the 1500-Cash pack takes four videos.
    Click("ShopButton");
    ASSERT_TRUE(Shown("CashShopPanel"));
    EXPECT_EQ(TextOf("ShopPack1Reward"), "GET 1500 CASH");
    Advance(2.5);        // the shop's interstitial request holds the ad latch for 2 s
    WaitForAdToClose();  // its interstitial, when one was ready
    const char* notes[] = {" WATCH MORE 3 VIDEOS\nTO GET CASH REWARD. ", " WATCH MORE 2 VIDEOS\nTO GET CASH REWARD. ",
                           " WATCH MORE 1 VIDEOS\nTO GET CASH REWARD. ", " CONGRATULATIONS! REWARD GRANTED. "};
    const char* counters[] = {"1/4", "2/4", "3/4", "0/4"};
    for (int v = 0; v < 4; ++v) {
        TapForVideo("ShopPack1ClaimButton");
        EXPECT_EQ(TextOf("NoteText"), notes[v]);
        EXPECT_EQ(TextOf("ShopPack1Counter"), counters[v]);
    }
    EXPECT_EQ(TextOf("ShopCashText"), "1550");
    Click("ShopCloseButton");
    EXPECT_EQ(TextOf("CashText"), "1550");

    // Garage: buy the pickup for 500 and choose it.
    Click("PlayButton");
    Click("NextVehicleButton");
    EXPECT_EQ(TextOf("VehiclePriceText"), "500");
    Click("BuyVehicleButton");
    EXPECT_EQ(TextOf("GarageCashText"), "1050");
    Click("SelectVehicleButton");

    // Modes: unlock the smash party for 300, then play its first level.
    ASSERT_TRUE(Shown("ModeSelectionPanel"));
    Click("Mode1Button");
    Click("ModePurchaseButton");
    EXPECT_EQ(TextOf("NoteText"), " MODE UNLOCKED SUCCESSFULLY!");
    EXPECT_EQ(TextOf("ModeCashText"), "750");
    Click("Mode1Button");
    ASSERT_TRUE(Shown("LvlSelectionPanel"));
    EXPECT_TRUE(LevelOpen(0));
    EXPECT_FALSE(LevelOpen(1));
    Click("Level1Button");
    EXPECT_TRUE(Shown("LoadingPanel"));
    Advance(2.9);
    EXPECT_EQ(ActiveScene(), "_main_menu");
    Advance(0.3);
    ASSERT_EQ(ActiveScene(), "GamePlay");

    // The smash party's first mission: three things smashed in 90 s.
    Advance(20.5);
    ASSERT_TRUE(Shown("MissionPopup"));
    EXPECT_EQ(TextOf("MissionText"), "Smash three things");
    Click("AcceptButton");
    Step();
    Smash("Vase", false);
    Smash("Plate", false);
    Smash("GoldenVase", true);
    ASSERT_TRUE(Shown("MissionCompletePanel")) << log->Dump();
    EXPECT_EQ(E().prefs().GetInt("mode1unlockedLvls", 0), 2);

    // Home: level 2 of the smash party is open now.
    Click("HomeButton");
    Step();
    ASSERT_EQ(ActiveScene(), "_main_menu");
    EXPECT_EQ(TextOf("CashText"), "750");
    ToLevelsOfMode(1);
    EXPECT_TRUE(LevelOpen(1));
    EXPECT_FALSE(LevelOpen(2));
    EXPECT_TRUE(LevelMarked(0));

    // Quit through the exit dialog and start the game again on the same data.
    Click("LvlBackButton");
    Click("ModeHomeButton");
    Click("QuitButton");
    Click("ExitYesButton");
    ASSERT_TRUE(Application::quitRequested());
    Boot();
    ASSERT_EQ(ActiveScene(), "_main_menu");
    EXPECT_EQ(TextOf("CashText"), "750");
    EXPECT_EQ(P::Cash(), 750);
    EXPECT_EQ(P::SelectedVehicle(), 1);
    EXPECT_TRUE(P::IsvehicleUnLocked(1));
    EXPECT_TRUE(P::IsModeUnLocked(1));
    EXPECT_EQ(P::GetAdCounter("shopcash1500"), 0);
    Click("PlayButton");
    EXPECT_TRUE(Shown("Pickup")) << "the garage opens on the chosen vehicle";
    Click("SelectVehicleButton");
    Click("Mode1Button");
    EXPECT_TRUE(LevelOpen(1));
    EXPECT_FALSE(LevelOpen(2));
}

}  // namespace
