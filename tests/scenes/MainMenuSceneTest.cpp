// The main-menu scene as built for the game: every panel with its buttons and texts, one
// shown at a time, each opened and closed by its own buttons.
#include <gtest/gtest.h>

#include "game_flow/GameConstants.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/GameStoreHandler.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceTestSupport.h"
#include "services/EnableDisableDebugsLogs.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Loads the built main-menu scene and drives it the way a player does, by clicking buttons found
// by name, then compares what is shown, written, logged or on top. Each test gets a fresh fixture
// whose constructor loads the scene and steps it, so a test body starts with the menu already up.
// The lookups search the loaded scenes again on each call and reach hidden objects too, which lets
// texts on closed panels be read. Panel checks compare one string built in the order of this list,
// so reordering the names changes the expected strings that hold two panels.
const char* const kPanels[] = {"MainMenu",      "VehicleSelectionPanel", "ModeSelectionPanel", "LvlSelectionPanel",
                               "SettingsPanel", "CashShopPanel",         "StorePanel",         "ExitPanel",
                               "LoadingPanel"};

class MainMenuSceneTest : public testing_support::EngineTest {
protected:
    // The order matters: the panel state lives outside the fixture and is put back to the main
    // menu before the scene can read it, and the build list and the service hub are set before a
    // scene is loaded by name. The step then lets the new scene run before a test clicks.
    MainMenuSceneTest() {
        GameConstants::CurrentOpen() = PanelName::MainMenu;
        GameConstants::LastOpened() = PanelName::MainMenu;
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
        SceneManager::LoadScene("_main_menu");
        Step();
    }
    // Matches the whole name and gives the first hit, so a name used by several objects reaches
    // just one of them. Inactive objects are found as well. The result is null when nothing
    // matches, and many callers use it unchecked.
    static GameObject* Named(const std::string& name) {
        for (GameObject* g : All())
            if (g->name() == name) return g;
        return nullptr;
    }
    // Gathers from every loaded scene, not just the menu's own. Objects already dead or waiting to
    // be destroyed are left out, so a lookup can't return something about to vanish.
    static std::vector<GameObject*> All() {
        std::vector<GameObject*> out;
        for (Scene* s : Engine::Current().loadedScenes())
            for (GameObject* g : s->GetAllGameObjects())
                if (g->IsAlive() && !g->destroyPending()) out.push_back(g);
        return out;
    }
    // A missing object or one without a Text gives a marker holding the name instead of a crash.
    // The marker also keeps a missing text apart from one that is there but empty, as NoteText is
    // expected to be.
    static std::string TextOf(const std::string& name) {
        GameObject* g = Named(name);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        return t ? t->text() : "<no text " + name + ">";
    }
    // Joins the names with single spaces, and gives an empty string when no panel is up. It asks
    // activeInHierarchy, so a panel that is on under a switched-off parent doesn't count. A name
    // with no object is passed over silently; the button test is what proves that panels exist.
    static std::string ShownPanels() {
        std::string s;
        for (const char* p : kPanels)
            if (Named(p) && Named(p)->activeInHierarchy()) s += std::string(s.empty() ? "" : " ") + p;
        return s;
    }
    // The assertion returns from this helper only, so a failed click is recorded while the calling
    // test goes on to its next line.
    void Click(const std::string& button) { ASSERT_TRUE(EventSystem::ClickByName(button)) << button; }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(MainMenuSceneTest, EveryPanelHasItsButtonsAndTexts) {
    // Pairs a panel with the buttons that must sit beneath it. Hidden panels are covered too,
    // since the lookup doesn't need them open.
    const std::vector<std::pair<const char*, std::vector<const char*>>> buttons = {
        {"MainMenu",
         {"PlayButton", "ShopButton", "StoreButton", "FreeCashButton", "SettingsButton", "RateButton", "PrivacyButton",
          "MoreGamesButton", "QuitButton"}},
        {"VehicleSelectionPanel",
         {"PreviousVehicleButton", "NextVehicleButton", "SelectVehicleButton", "BuyVehicleButton",
          "WatchVideoVehicleButton", "GarageBackButton"}},
        {"ModeSelectionPanel",
         {"Mode0Button", "Mode1Button", "Mode2Button", "ModePurchaseButton", "ModeWatchVideoButton", "ModeBackButton",
          "ModeHomeButton"}},
        {"LvlSelectionPanel",
         {"Level1Button", "Level2Button", "Level3Button", "Level4Button", "Level5Button", "LvlBackButton"}},
        {"SettingsPanel",
         {"SoundOnButton", "SoundOffButton", "QualityLow", "QualityMed", "QualityHigh", "SettingsShopButton",
          "BackButton"}},
        {"CashShopPanel", {"ShopPack0ClaimButton", "ShopPack1ClaimButton", "ShopPack2ClaimButton", "ShopCloseButton"}},
        {"StorePanel",
         {"StorePack0ClaimButton", "StorePack1ClaimButton", "StorePack2ClaimButton", "StorePack3ClaimButton",
          "StoreCloseButton"}},
        {"ExitPanel", {"ExitYesButton", "ExitNoButton"}},
    };
    for (const auto& [panel, names] : buttons) {
        GameObject* p = Named(panel);
        ASSERT_NE(p, nullptr) << panel;
        for (const char* b : names) {
            GameObject* g = Named(b);
            ASSERT_NE(g, nullptr) << b;
            EXPECT_NE(g->GetComponent<Button>(), nullptr) << b;
            // Existence alone would pass a button built on the wrong panel, so its place in the
            // hierarchy is checked as well.
            EXPECT_TRUE(g->transform().IsChildOf(p->transform())) << b << " is not on " << panel;
        }
    }
    // The texts are read straight after loading, with no panel opened, so these are the values the
    // scene starts with, including the opening balances of 50 cash, 50 gold and no diamonds.
    const std::pair<const char*, const char*> texts[] = {{"Title", "MISCHIEF"},
                                                         {"CashText", "50"},
                                                         {"GoldText", "50"},
                                                         {"DiamondText", "0"},
                                                         {"VehicleTitle", "GARAGE"},
                                                         {"ModeTitle", "SELECT MODE"},
                                                         {"LvlTitle", "SELECT LEVEL"},
                                                         {"SettingsTitle", "SETTINGS"},
                                                         {"CashShopTitle", "CASH SHOP"},
                                                         {"StoreTitle", "STORE"},
                                                         {"ExitText", "DO YOU WANT TO QUIT?"},
                                                         {"LoadingText", "LOADING..."},
                                                         {"NoteText", ""}};
    for (const auto& [name, text] : texts) EXPECT_EQ(TextOf(name), text) << name;
    EXPECT_EQ(ShownPanels(), "MainMenu");
}

TEST_F(MainMenuSceneTest, EachPanelOpensAndClosesByItsButtons) {
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    };
    // The cases share one scene and run in turn: each has to end on the main menu, because the
    // next one's opening button is clicked from there.
    const Case cases[] = {{"SettingsButton", "SettingsPanel", "BackButton"},
                          {"ShopButton", "CashShopPanel", "ShopCloseButton"},
                          {"StoreButton", "StorePanel", "StoreCloseButton"},
                          {"QuitButton", "ExitPanel", "ExitNoButton"},
                          {"PlayButton", "VehicleSelectionPanel", "GarageBackButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Click(c.open);
        EXPECT_EQ(ShownPanels(), c.panel);
        Click(c.close);
        EXPECT_EQ(ShownPanels(), "MainMenu");
    }
    // Two panels deep: the main menu opens the settings, and the settings open the shop. Closing
    // the shop must skip the settings and land on the main menu.
    Click("SettingsButton");
    Click("SettingsShopButton");
    EXPECT_EQ(ShownPanels(), "CashShopPanel");
    Click("ShopCloseButton");
    EXPECT_EQ(ShownPanels(), "MainMenu") << "the shop opened from the settings returns where the settings were opened";
}

TEST_F(MainMenuSceneTest, ShopsShowTheirPacks) {
    Click("ShopButton");
    EXPECT_EQ(TextOf("ShopPack0Reward"), "GET 500 CASH");
    EXPECT_EQ(TextOf("ShopPack0Counter"), "0/2");
    EXPECT_EQ(TextOf("ShopPack2Reward"), "GET 4000 CASH");
    EXPECT_EQ(TextOf("ShopCashText"), "50");
    Click("ShopCloseButton");
    Click("StoreButton");
    EXPECT_EQ(TextOf("StorePack1Counter"), "0/3");
    EXPECT_EQ(TextOf("StorePack0Label"), "FLOWER POT - 300 CASH");
    // activeSelf reads the object's own flag, so this holds only if the counter itself is switched
    // off, not merely hidden by a parent. Pack 0 is sold for cash, while pack 1 above shows its
    // count.
    EXPECT_FALSE(Named("StorePack0Counter")->activeSelf());
    EXPECT_EQ(TextOf("StoreGoldText"), "50");
    Click("StoreCloseButton");
}

TEST_F(MainMenuSceneTest, WebButtonsOpenTheBuildSettingsAddresses) {
    const sdk::WebAddresses& web = sdk::ServiceHub::Get().build().web;
    // The list of opened addresses may already hold entries, so the new ones are counted and
    // indexed from this size.
    const std::size_t before = Application::openedUrls().size();
    Click("RateButton");
    Click("PrivacyButton");
    Click("MoreGamesButton");
    const auto& urls = Application::openedUrls();
    // Has to stop the test on a mismatch, because the lines below index three entries past the old
    // size.
    ASSERT_EQ(urls.size(), before + 3);
    EXPECT_EQ(urls[before], web.storePage);
    EXPECT_EQ(urls[before + 1], web.privacyPolicy);
    EXPECT_EQ(urls[before + 2], web.moreGames);
}

TEST_F(MainMenuSceneTest, TheMenuInterstitialsSitOnTheirButtons) {
    {
        ConstructionScope scope;  // plain lines are written while the debug-log switch is on
        GameObject* go = GameObject::Create("EnableDisableDebugsLogs");
        go->AddComponent<EnableDisableDebugsLogs>()->enableGameDebugLogs = true;
    }
    // Walks from the main menu to the garage, the modes and the levels, then back through the
    // modes to the main menu. Each button belongs to the panel the click before it opened.
    Click("PlayButton");
    Click("SelectVehicleButton");
    Click("Mode0Button");
    Click("LvlBackButton");
    Click("ModeHomeButton");
    // A count of exactly 1 catches both a line that never came and one logged twice during the
    // walk.
    for (const char* line : {" [Menu Inter] INter 1 >>> ", " [Menu Inter] INter 3 >>> ", " [Menu Inter] INter 2 >>> "})
        EXPECT_EQ(log->Count(LogType::Log, line), 1) << line;
    EXPECT_EQ(ShownPanels(), "MainMenu");
}

TEST_F(MainMenuSceneTest, TheGarageShowsOneVehicleAtATime) {
    Click("PlayButton");
    EXPECT_TRUE(Named("Hatchback")->activeInHierarchy());
    // The text is read although the label is hidden for an owned vehicle; the lookup doesn't
    // depend on visibility.
    EXPECT_EQ(TextOf("VehiclePriceText"), "0");
    Click("NextVehicleButton");
    EXPECT_FALSE(Named("Hatchback")->activeInHierarchy());
    EXPECT_TRUE(Named("Pickup")->activeInHierarchy());
    EXPECT_EQ(TextOf("VehiclePriceText"), "500");
    // Buying and selecting exclude each other: a vehicle not yet owned offers the first and hides
    // the second.
    EXPECT_TRUE(Named("BuyVehicleButton")->activeInHierarchy());
    EXPECT_FALSE(Named("SelectVehicleButton")->activeInHierarchy());
}

TEST_F(MainMenuSceneTest, TheGarageReadsRightFromTheFirstOpening) {
    Click("PlayButton");
    // Expects the named object to exist and carry an Image; neither is checked here.
    auto fill = [](const char* bar) { return Named(bar)->GetComponent<Image>()->fillAmount(); };
    EXPECT_NEAR(fill("EngineBar"), 0.2f, 1e-6) << "the bars show from the first opening";
    EXPECT_NEAR(fill("BrakeBar"), 0.25f, 1e-6);
    EXPECT_NEAR(fill("HandlingBar"), 0.28f, 1e-6);
    for (const char* bar : {"EngineBar", "BrakeBar", "HandlingBar"}) {
        // Relies on the naming rule that a bar's track is the bar's name plus \"Track\", as in
        // EngineBar and EngineBarTrack.
        GameObject* track = Named(std::string(bar) + "Track");
        ASSERT_NE(track, nullptr) << bar;
        EXPECT_TRUE(Named(bar)->transform().IsChildOf(track->transform())) << bar << " is drawn over its track";
        EXPECT_FLOAT_EQ(track->GetComponent<Image>()->fillAmount(), 1) << "the track is the bar's full length";
    }
    EXPECT_FALSE(Named("VehiclePriceText")->activeInHierarchy()) << "an owned vehicle shows no price";
    EXPECT_TRUE(Named("VehicleOwnedMark")->activeInHierarchy());
    EXPECT_EQ(TextOf("VehicleOwnedMark"), "OWNED");
    Click("NextVehicleButton");
    EXPECT_TRUE(Named("VehiclePriceText")->activeInHierarchy());
    EXPECT_FALSE(Named("VehicleOwnedMark")->activeInHierarchy());
}

TEST_F(MainMenuSceneTest, TheStoreSaysWhatEachClaimDoes) {
    Click("StoreButton");
    // Goes through the button to its child because the children share the name Label, so a search
    // by that name alone couldn't tell one pack's button from another's.
    auto label = [](int i) {
        return Named("StorePack" + std::to_string(i) + "ClaimButton")
            ->transform()
            .Find("Label")
            ->gameObject()
            .GetComponent<Text>()
            ->text();
    };
    EXPECT_EQ(label(0), "BUY");
    EXPECT_EQ(label(1), "WATCH VIDEO");
    // Pack 0 costs 300, more than the 50 the menu starts with, so the cash is raised before the
    // claim. Without it the purchase wouldn't go through and the label wouldn't turn to OWNED.
    PlayerPrefsHolder::SetCash(1000);
    Click("StorePack0ClaimButton");
    EXPECT_EQ(label(0), "OWNED") << "a bought pack no longer offers itself";
    EXPECT_TRUE(Named("StorePack0Owned")->activeInHierarchy());
    // Buying pack 0 must not mark another pack as owned.
    EXPECT_FALSE(Named("StorePack2Owned")->activeInHierarchy());
}

TEST_F(MainMenuSceneTest, NotesAndCardsAreSolid) {
    for (const char* card :
         {"NoteCard", "NoteText", "SettingsPanel", "CashShopPanel", "StorePanel", "ExitPanel", "GarageStats"}) {
        GameObject* go = Named(card);
        ASSERT_NE(go, nullptr) << card;
        // Only the Image on the card itself is examined, not those of its children. Its alpha has
        // to be exactly 1.
        const Image* look = go->GetComponent<Image>();
        ASSERT_NE(look, nullptr) << card;
        EXPECT_EQ(look->color.a, 1.0f) << card << " lets what is behind it show through";
    }
}

// A price too high in the store opens the cash shop over it: the shop draws on top and takes
// the pointer, the store stays open and paused under it with the menu's panel unchanged, and
// closing the shop leaves the store as it was.
TEST_F(MainMenuSceneTest, TheStoreOpensTheCashShopOnTopOfItself) {
    {
        ConstructionScope scope;  // plain lines are written while the debug-log switch is on
        GameObject* go = GameObject::Create("EnableDisableDebugsLogs");
        go->AddComponent<EnableDisableDebugsLogs>()->enableGameDebugLogs = true;
    }
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // Gives a running total for the click clip, so the test compares two readings rather than the
    // number itself.
    auto clicks = [sound] { return sound->sfxSoundSource->PlayCount(sound->clickAudioClip->name()); };
    // What a press lands on at the middle of `name`, or at its left edge's middle.
    auto topmostAt = [](const std::string& name, bool leftEdge = false) {
        // Both failure results are in angle brackets, so they can't be mistaken for an object's
        // name in a comparison. The left-edge variant aims 10 units inside the edge, at half
        // height.
        UiElement e;
        if (!UiLayout::RectOf(*Named(name), e)) return std::string("<" + name + " not laid out>");
        const float x = leftEdge ? e.rect.x + 10 : e.rect.x + e.rect.width / 2;
        GameObject* hit = EventSystem::RaycastTopmost({x, e.rect.y + e.rect.height / 2});
        return hit ? hit->name() : std::string("<nothing>");
    };
    Click("StoreButton");
    // Paired with CloseStorePanel near the end, after which time must no longer be frozen.
    GameStoreHandler::Instance()->OpenStorePanel();
    // These readings are taken once the store is open, so its own opening doesn't count towards
    // the differences checked after the claim.
    const PanelName lastOpened = GameConstants::LastOpened();
    const int clicksBefore = clicks();
    const int switchLines = log->Count(LogType::Log, " CashShop <<  Opening panel!  ");

    Click("StorePack0ClaimButton");  // 300 Cash, with 50
    // The order here is that of the panel list, not of drawing; which one is on top is tested
    // separately below.
    EXPECT_EQ(ShownPanels(), "CashShopPanel StorePanel");
    // The shop is visible but does not become the current panel: both panel records keep the
    // values they had before the claim.
    EXPECT_EQ(GameConstants::CurrentOpen(), PanelName::Store);
    EXPECT_EQ(GameConstants::LastOpened(), lastOpened);
    EXPECT_EQ(log->Count(LogType::Log, " CashShop <<  Opening panel!  "), switchLines) << "no panel switch";
    EXPECT_EQ(clicks() - clicksBefore, 2) << "the claim's two clicks, none for every panel of a switch";
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_TRUE(Time::HoldsFreeze(GameStoreHandler::Instance())) << "the store is still paused under the shop";
    EXPECT_TRUE(Named("NotePopup")->activeInHierarchy()) << "the note stays over it";
    EXPECT_GT(Named("CashShopCanvas")->GetComponent<Canvas>()->sortingOrder,
              Named("StoreCanvas")->GetComponent<Canvas>()->sortingOrder);
    // The two close buttons overlap at this point, so the same spot answers with the shop's button
    // now and with the store's once the shop is gone.
    EXPECT_EQ(topmostAt("StoreCloseButton"), "ShopCloseButton") << "the shop is on top";
    // Near the store's left edge the press meets the shop's shade rather than its card, which
    // shows that the shade covers the store there too.
    EXPECT_EQ(topmostAt("StorePanel", true), "CashShopShade") << "the store under the shop takes no press";

    Click("ShopCloseButton");
    EXPECT_EQ(ShownPanels(), "StorePanel");
    EXPECT_EQ(GameConstants::CurrentOpen(), PanelName::Store);
    EXPECT_TRUE(Time::HoldsFreeze(GameStoreHandler::Instance())) << "the store is still paused";
    EXPECT_EQ(topmostAt("StoreCloseButton"), "StoreCloseButton");
    EXPECT_EQ(topmostAt("StorePanel", true), "StorePanel");
    GameStoreHandler::Instance()->CloseStorePanel();
    // Checked before the close button is clicked, so it is CloseStorePanel that has to let time
    // run again.
    EXPECT_FALSE(Time::IsFrozen());
    Click("StoreCloseButton");
    EXPECT_EQ(ShownPanels(), "MainMenu");
}

}  // namespace
