// The main menu's controller: one panel at a time, entrance animations, currency texts, the
// menu's buttons, and play through the loading panel.
#include <gtest/gtest.h>

#include "MenusTest.h"
#include "game_flow/LoadingScript.h"
#include "menus/GameStoreHandler.h"
#include "menus/ShopHandler.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenAnimation.h"

using namespace engine;

namespace menus_test {
namespace {

// Drives the main menu's controller through its static panel switch and its button methods, and
// judges it by the panels shown, click sounds, log lines, currency texts, opened pages and the
// scene loaded. The base fixture builds a menu with one entry per name in this list and runs a
// frame; a second fixture adds a build list and a loading script for play. GameConstants holds the
// open and the last opened panel as shared state. The order of the list matters, because panels
// can also be switched by index.
constexpr std::initializer_list<PanelName> kNine = {
    PanelName::MainMenu,         PanelName::ModeSelection, PanelName::Setting,  PanelName::Exit, PanelName::Loading,
    PanelName::VehicleSelection, PanelName::LvlSelection,  PanelName::CashShop, PanelName::Store};

class MainMenuTest : public MenusTest {
protected:
    MainMenuTest() {
        mm = MakeMenu(kNine);
        Step();
    }
    // Searches by panel name, so it still finds an entry after an insertion has shifted the
    // indexes. A missing name throws and fails the test at once. The reference points into the
    // list, so take it after inserting entries, not before.
    UiPanelAdapter& Entry(PanelName n) {
        for (auto& p : mm->uiPanels)
            if (p && p->panelName == n) return *p;
        throw std::logic_error("no entry");
    }
    MainMenuManagerScript* mm = nullptr;
};

TEST_F(MainMenuTest, OneSwitchShowsOnlyItsPanelAndClicksOncePerEntry) {
    // With the gap at index 2 the list has ten slots and CashShop moves from index 7 to 8. The
    // nine clicks expected below come from the nine filled slots.
    mm->uiPanels.insert(mm->uiPanels.begin() + 2, std::nullopt);  // an empty entry is skipped
    Entry(PanelName::MainMenu).disableObj = GameObject::Create("MenuHiddenMark");
    const int before = Clicks();
    MainMenuManagerScript::SwitchUiPanel(PanelName::Setting);
    EXPECT_EQ(Clicks() - before, 9);
    EXPECT_EQ(GameConstants::CurrentOpen(), PanelName::Setting);
    // Three things must agree for every panel: the canvas's object, the extra object and the
    // canvas component. A panel left half shown fails one of them.
    for (PanelName n : kNine) {
        SCOPED_TRACE(PanelNameText(n));
        EXPECT_EQ(PanelShown(n), n == PanelName::Setting);
        EXPECT_EQ(Entry(n).obj->activeSelf(), n == PanelName::Setting);
        EXPECT_EQ(Entry(n).uiCanvas->enabled(), n == PanelName::Setting);
    }
    // disableObj works the other way round: it is visible while its panel is closed and hidden
    // when the panel opens.
    EXPECT_TRUE(Entry(PanelName::MainMenu).disableObj->activeSelf());
    EXPECT_TRUE(log->Contains(" Setting <<  Opening panel!  "));
    mm->SwitchPanel(8);  // the empty entry counts as an index
    EXPECT_TRUE(PanelShown(PanelName::CashShop));
    EXPECT_TRUE(log->Contains(" CashShop <<  Opening panel! 8 "));
    MainMenuManagerScript::SwitchUiPanel(PanelName::MainMenu);
    EXPECT_FALSE(Entry(PanelName::MainMenu).disableObj->activeSelf());
}

// An empty list is a warning, a missing controller an error. With the empty list the record of the
// open panel must also stay on MainMenu, because nothing was opened.
TEST_F(MainMenuTest, WithoutAControllerOrPanelsASwitchOnlyLogs) {
    ExpectLog(LogType::Error, "MainMenuManagerScript Instance is null!");
    mm->uiPanels.clear();
    MainMenuManagerScript::SwitchUiPanel(PanelName::Store);
    EXPECT_EQ(log->Count(LogType::Warning, "uiPanels array is null or empty!"), 1);
    EXPECT_EQ(GameConstants::CurrentOpen(), PanelName::MainMenu);
    Destroy(&mm->gameObject());
    Step();
    MainMenuManagerScript::SwitchUiPanel(PanelName::Store);
    EXPECT_EQ(log->Count(LogType::Error, "MainMenuManagerScript Instance is null!"), 1);
}

// The delays add up: 0.2, then 0.2 + 0.3 = 0.5, then 0.5 + 0.5 = 1.0 seconds. The loop samples 150
// frames of 0.01 s, which covers 1.5 s, and the tolerance of 0.015 s allows for the frame on which
// a start is noticed.
TEST_F(MainMenuTest, EntranceAnimationsStartOneAfterAnotherOnRealTime) {
    UiPanelAdapter& store = Entry(PanelName::Store);
    std::vector<TweenAnimation*> anims;
    for (float delay : {0.2f, 0.3f, 0.5f}) {
        GameObject* target = GameObject::Create("Badge");
        target->transform().SetParent(&store.uiCanvas->transform(), false);
        auto* a = target->AddComponent<TweenAnimation>();
        a->property = TweenProperty::LocalScale;
        a->from = {0, 0, 0};
        a->to = {1, 1, 1};
        // Ten seconds outlast the sampled time, so the last check sees an animation stopped by the
        // switch and not one that ran to its end.
        a->duration = 10;
        a->autoPlay = false;
        a->ignoreTimeScale = true;
        store.uiAnimations.push_back({delay, a});
        anims.push_back(a);
    }
    store.uiAnimations.push_back({0.1f, {}});  // an absent component is skipped
    Time::Freeze(&mm->gameObject());           // real time: the game may be paused
    MainMenuManagerScript::SwitchUiPanel(PanelName::Store);
    const double dt = 0.01;
    Step(dt);  // the frame after the switch
    const double t0 = Time::unscaledTime();
    std::vector<double> started(3, -1);
    for (int f = 0; f < 150; ++f) {
        // The tween may not exist before its start, hence the null test. The first playing frame
        // is recorded; an animation that does not start keeps -1 and fails below.
        for (int i = 0; i < 3; ++i)
            if (started[static_cast<std::size_t>(i)] < 0 && anims[static_cast<std::size_t>(i)]->tween() &&
                anims[static_cast<std::size_t>(i)]->tween()->IsPlaying())
                started[static_cast<std::size_t>(i)] = Time::unscaledTime() - t0;
        Step(dt);
    }
    EXPECT_NEAR(started[0], 0.2, 0.015);
    EXPECT_NEAR(started[1], 0.5, 0.015);
    EXPECT_NEAR(started[2], 1.0, 0.015);
    // Hidden again, they wait at their start.
    MainMenuManagerScript::SwitchUiPanel(PanelName::MainMenu);
    EXPECT_FALSE(anims[0]->tween()->IsPlaying());
    Time::ReleaseFreeze(&mm->gameObject());
}

// Moving between settings and shop must not overwrite the way back: ModeSelection, settings, shop,
// close leads to ModeSelection and not to settings. The second half takes the two in the other
// order.
TEST_F(MainMenuTest, SettingsAndShopReturnToThePanelTheFirstOfThemWasOpenedFrom) {
    auto* shop = Entry(PanelName::CashShop).uiCanvas->gameObject().AddComponent<ShopHandler>();
    (void)shop;
    MainMenuManagerScript::SwitchUiPanel(PanelName::ModeSelection);
    mm->SettingSOpen();
    mm->OpenShopInterface(false);
    EXPECT_TRUE(PanelShown(PanelName::CashShop));
    mm->CloseShopInterface();
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));
    mm->SettingSOpen();
    mm->SettingSCloas();
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));

    GameConstants::LastOpened() = PanelName::MainMenu;
    MainMenuManagerScript::SwitchUiPanel(PanelName::MainMenu);
    mm->OpenShopInterface(false);
    mm->SettingSOpen();
    mm->SettingSCloas();
    EXPECT_TRUE(PanelShown(PanelName::MainMenu));
}

// The starting Cash is 50. A video closed early leaves it there; a watched one adds the 100 asked
// for, and the text shows 150 without a further frame.
TEST_F(MainMenuTest, FreeCashArrivesOnlyWithTheReward) {
    mm->cashDisplaytxt = GameObject::Create("Cash")->AddComponent<Text>();
    mm->GetFreeCashOnVideo(100);
    SkipVideo();
    EXPECT_EQ(P::Cash(), 50);
    mm->GetFreeCashOnVideo(100);
    WatchVideo();
    EXPECT_EQ(P::Cash(), 150);
    EXPECT_EQ(mm->cashDisplaytxt->text(), "150");
}

TEST_F(MainMenuTest, AllThreeCurrencyTextsAreSetWheneverTheMenuIsShown) {
    mm->cashDisplaytxt = GameObject::Create("Cash")->AddComponent<Text>();
    mm->goldDisplaytxt = GameObject::Create("Gold")->AddComponent<Text>();
    mm->diamondDisplaytxt = GameObject::Create("Diamond")->AddComponent<Text>();
    // The texts were assigned to a menu already shown, so it is hidden and shown again to fill
    // them. Afterwards a changed amount reaches its text at once, with no frame between.
    mm->gameObject().SetActive(false);
    P::SetCash(10);
    P::SetGold(70);
    P::SetDiamond(5);
    mm->gameObject().SetActive(true);
    EXPECT_EQ(mm->cashDisplaytxt->text(), "10");
    EXPECT_EQ(mm->goldDisplaytxt->text(), "70");
    EXPECT_EQ(mm->diamondDisplaytxt->text(), "5");
    P::SetGold(71);
    P::SetDiamond(6);
    EXPECT_EQ(mm->goldDisplaytxt->text(), "71");
    EXPECT_EQ(mm->diamondDisplaytxt->text(), "6");
}

TEST_F(MainMenuTest, MenuInterstitialsFollowTheirSwitches) {
    mm->ShowInter1();
    mm->ShowInter2();
    mm->ShowInter3();
    for (const char* line :
         {" [Menu Inter] INter 1 >>> True", " [Menu Inter] INter 2 >>> True", " [Menu Inter] INter 3 >>> True"})
        EXPECT_EQ(log->Count(LogType::Log, line), 1) << line;
}

TEST_F(MainMenuTest, ExitDialog) {
    mm->ExitGameInterface();
    EXPECT_TRUE(PanelShown(PanelName::Exit));
    mm->ExitGameNo();
    EXPECT_TRUE(PanelShown(PanelName::MainMenu));
    EXPECT_FALSE(Application::quitRequested());
    mm->ExitGameInterface();
    mm->ExitGameYes();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, WebPagesOpenTheirAddresses) {
    ExpectLog(LogType::Error, "no store page address");
    // Pages are counted from here, not from zero. Four calls follow but three pages are expected,
    // because the first RateUs has no address and must open nothing.
    const std::size_t before = Application::openedUrls().size();
    mm->MoreGames("https://example.com/more");
    mm->PrivacyPolicy("https://example.com/privacy");
    mm->RateUs();
    EXPECT_EQ(log->Count(LogType::Error, "no store page address"), 1);
    mm->storePageUrl = "https://example.com/store";
    mm->RateUs();
    const auto& urls = Application::openedUrls();
    ASSERT_EQ(urls.size(), before + 3);
    EXPECT_EQ(urls[before], "https://example.com/more");
    EXPECT_EQ(urls[before + 1], "https://example.com/privacy");
    EXPECT_EQ(urls[before + 2], "https://example.com/store");
}

TEST_F(MainMenuTest, TheStoreOpensWithItsCountersAndClosesToTheMainMenu) {
    auto* store = Entry(PanelName::Store).uiCanvas->gameObject().AddComponent<GameStoreHandler>();
    StorePack p;
    p.storePackId = "lamp";
    p.noOfAds = 3;
    p.adCounterDisplayTxt = GameObject::Create("LampCounter")->AddComponent<Text>();
    // The list gets a copy of the pack, but the copy refers to the same Text object, so the local
    // p can still be read afterwards.
    store->storePacks.push_back(p);
    // The counter is saved under "store" plus the pack id, hence storelamp. A count of 2 against
    // noOfAds 3 reads 2/3.
    P::SetAdCounter("storelamp", 2);
    mm->OpenStoreInterface();
    EXPECT_TRUE(PanelShown(PanelName::Store));
    EXPECT_EQ(p.adCounterDisplayTxt->text(), "2/3");
    mm->CloseStoreInterface();
    EXPECT_TRUE(PanelShown(PanelName::MainMenu));
}

// ---- play through the loading panel ----------------------------------------------------------

class PlayTest : public MainMenuTest {
protected:
    // The scenes are empty because the tests check just the name of the active one. The loading
    // script sits on the Loading entry's own object, which is shown with that panel.
    PlayTest() {
        E().SetBuildList({{"_main_menu", [](engine::Scene&) {}}, {"GamePlay", [](engine::Scene&) {}}});
        GameObject* panel = Entry(PanelName::Loading).obj.get();
        panel->AddComponent<LoadingScript>()->loadPanel = panel;
    }
    std::string ActiveScene() { return E().activeScene() ? E().activeScene()->name() : ""; }
};

TEST_F(PlayTest, PlayLoadsThePlaySceneThreeGameSecondsLater) {
    mm->LoadGamePlay();
    EXPECT_TRUE(PanelShown(PanelName::Loading));
    // The two advances bracket the delay: still waiting at 2.9 s, loaded by 3.1 s.
    Advance(2.9);
    EXPECT_NE(ActiveScene(), "GamePlay");
    Advance(0.2);
    EXPECT_EQ(ActiveScene(), "GamePlay");
}

TEST_F(PlayTest, AVisitToTheShopOrTheStoreLeavesNoPauseBehind) {
    // Each opened with the game paused and left by the menu's own close button.
    enum class Visit { Shop, Store, ShopFromStore };
    for (Visit v : {Visit::Shop, Visit::Store, Visit::ShopFromStore}) {
        SCOPED_TRACE(static_cast<int>(v));
        // A fresh engine for each visit keeps a pause from one case out of the next. Services,
        // build list, menu and handlers are then set up anew, and mm is pointed at the new
        // controller.
        RestartEngine();
        ConfigureServices();
        E().SetBuildList({{"_main_menu", [](engine::Scene&) {}}, {"GamePlay", [](engine::Scene&) {}}});
        mm = MakeMenu(kNine);
        auto* shop = Entry(PanelName::CashShop).uiCanvas->gameObject().AddComponent<ShopHandler>();
        shop->shopPanel = Entry(PanelName::CashShop).uiCanvas;
        auto* store = Entry(PanelName::Store).uiCanvas->gameObject().AddComponent<GameStoreHandler>();
        StorePack dear;
        dear.storePackId = "dear";
        dear.purchaseType = static_cast<int>(PurchaseType::InGameDigitalCurrency);
        // Priced above the Cash at hand, so claiming the pack fails and leads on to the cash shop.
        dear.digitalCurrencyAmount = 1000;
        store->storePacks.push_back(dear);
        GameObject* panel = Entry(PanelName::Loading).obj.get();
        panel->AddComponent<LoadingScript>()->loadPanel = panel;
        Step();
        switch (v) {
            case Visit::Shop:
                MainMenuManagerScript::SwitchUiPanel(PanelName::CashShop);
                shop->OpenShopPanel();
                // The pause must be real first, otherwise finding none after closing would prove
                // nothing.
                ASSERT_TRUE(Time::IsFrozen());
                mm->CloseShopInterface();
                break;
            case Visit::Store:
                mm->OpenStoreInterface();
                store->OpenStorePanel();
                ASSERT_TRUE(Time::IsFrozen());
                mm->CloseStoreInterface();
                break;
            case Visit::ShopFromStore:
                mm->OpenStoreInterface();
                store->ClaimOfferpack(0);  // too little Cash: the cash shop opens over the store
                ASSERT_TRUE(Time::IsFrozen());
                ASSERT_TRUE(shop->gameObject().activeSelf());
                mm->CloseShopInterface();
                break;
        }
        EXPECT_FALSE(Time::IsFrozen());
        // Loading counts game time, so a leftover pause would hold the player at the loading
        // panel. Reaching GamePlay shows that the clock runs again.
        mm->LoadGamePlay();
        Advance(3.1);
        EXPECT_EQ(ActiveScene(), "GamePlay");
    }
}

}  // namespace
}  // namespace menus_test
