// The mode panel, the level panel and the garage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "MenusTest.h"
#include "menus/GameVehicleSelection.h"
#include "menus/LvlselectionHandler.h"
#include "menus/ModeSelection.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace menus_test {
namespace {

// Covers the way from the menu to a game: a vehicle in the garage, then a mode, then a level where
// the mode has them. Each fixture builds a menu of panels and one controller with its scene
// objects; the tests call the controller's methods and read back the panels shown, the saved
// state, the note text and the log. The saved state links the parts: the level panel shows what
// was stored for the selected mode, and the garage opens on the stored vehicle.
constexpr PanelName kAll[] = {PanelName::MainMenu, PanelName::ModeSelection, PanelName::LvlSelection,
                              PanelName::VehicleSelection, PanelName::Loading};

class ModeTest : public MenusTest {
protected:
    ModeTest() {
        MakeMenu({kAll[0], kAll[1], kAll[2], kAll[3], kAll[4]});
        ConstructionScope scope;
        modes = GameObject::Create("Modes")->AddComponent<ModeSelection>();
        modes->purchaseBtn = GameObject::Create("Buy")->AddComponent<Button>();
        modes->watchVideoBtn = GameObject::Create("Watch")->AddComponent<Button>();
    }
    // Appends a mode whose objects are named by its place in the list, such as Mode1Locked. The
    // purchase way is stored as a plain int, so a test can pass a raw number through a cast. The
    // returned reference is good until the next Add, which may move the elements.
    ModeClass& Add(PurchaseType way, DigitalCurrencyType type = DigitalCurrencyType::Cash, int price = 0, int ads = 0,
                   bool levels = false) {
        const std::string n = "Mode" + std::to_string(modes->modes.size());
        ModeClass m;
        m.modeSelectedImg = GameObject::Create(n + "Selected");
        m.modeLockedImg = GameObject::Create(n + "Locked");
        m.purchaseType = static_cast<int>(way);
        m.digitalCurancyType = type;
        m.amountOfDigitalCurrency = price;
        m.noOfAds = ads;
        m.isLvlBase = levels;
        modes->modes.push_back(m);
        return modes->modes.back();
    }
    // Reads the scene object, not the saved choice: a mode just unlocked is marked while another
    // one is still selected.
    bool Marked(int i) { return modes->modes[static_cast<std::size_t>(i)].modeSelectedImg->activeSelf(); }
    bool LockShown(int i) { return modes->modes[static_cast<std::size_t>(i)].modeLockedImg->activeSelf(); }
    bool Shown(const Ref<Button>& b) { return b->gameObject().activeSelf(); }
    ModeSelection* modes = nullptr;
};

TEST_F(ModeTest, APaidModeIsUnlockedForItsPriceAndPlayedOnTheNextTap) {
    Add(PurchaseType::Free);
    Add(PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Gold, 500);
    Step();
    modes->ModeSelectionOpen();
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));

    // The first tap on a locked mode shows its lock and the purchase button but starts nothing.
    // Gold begins at 50, so the try at 500 is refused and takes nothing; with 600 it leaves 100.
    modes->SelectMode(1);
    EXPECT_TRUE(LockShown(1));
    EXPECT_TRUE(Shown(modes->purchaseBtn));
    EXPECT_FALSE(Shown(modes->watchVideoBtn));
    EXPECT_TRUE(modes->purchaseBtn->Click());
    EXPECT_EQ(NoteText(), " NOT ENOUGH GOLD!");
    EXPECT_TRUE(log->Contains("<color=yellow> Not Enough Gold </color>"));
    EXPECT_EQ(P::Gold(), 50);
    EXPECT_FALSE(P::IsModeUnLocked(1));

    P::SetGold(600);
    EXPECT_TRUE(modes->purchaseBtn->Click());
    EXPECT_EQ(P::Gold(), 100);
    EXPECT_EQ(NoteText(), " MODE UNLOCKED SUCCESSFULLY!");
    EXPECT_TRUE(log->Contains("1 => Mode Unlocked"));
    EXPECT_TRUE(Marked(1));
    EXPECT_EQ(P::SelectedMode(), 0) << "unlocking does not choose the mode";

    // The same call as before now chooses the mode, because it is unlocked. Add left isLvlBase
    // false, so it goes to Loading and skips the level panel.
    modes->SelectMode(1);
    EXPECT_EQ(P::SelectedMode(), 1);
    EXPECT_TRUE(PanelShown(PanelName::Loading)) << "a mode without levels is played at once";
}

TEST_F(ModeTest, TooLittleOfEachCurrencyWritesItsLineAndNote) {
    struct Case {
        DigitalCurrencyType type;
        const char* line;
        const char* note;
    };
    const Case cases[] = {
        {DigitalCurrencyType::Cash, "<color=yellow> Not Enough Cash </color>", " NOT ENOUGH CASH!"},
        {DigitalCurrencyType::Gold, "<color=yellow> Not Enough Gold </color>", " NOT ENOUGH GOLD!"},
        {DigitalCurrencyType::Diamond, "<color=yellow> Not Enough Diamond </color>", " NOT ENOUGH DIAMOND!"}};
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Modes pile up across the passes, so the newest is the last index. The price of 1000 is
        // above each starting balance, 50 Cash, 50 Gold and 0 Diamond, and these must be unchanged
        // at the end.
        Add(PurchaseType::InGameDigitalCurrency, c.type, 1000);
        modes->SelectMode(static_cast<int>(modes->modes.size()) - 1);
        modes->ModeUnlockByDigitalCurrency();
        EXPECT_EQ(log->Count(LogType::Log, c.line), 1);
        EXPECT_EQ(NoteText(), c.note);
    }
    EXPECT_EQ(P::Cash(), 50);
    EXPECT_EQ(P::Gold(), 50);
    EXPECT_EQ(P::Diamond(), 0);
}

// Follows a mode that needs two videos. The first watched one leaves 2 - 1 = 1 to go, a skipped
// one changes nothing, and the next watched one reaches 2, unlocks the mode and sets the counter
// back to 0.
TEST_F(ModeTest, AVideoModeUnlocksOnceItsVideosAreWatched) {
    Add(PurchaseType::Free);
    Add(static_cast<PurchaseType>(4), DigitalCurrencyType::Cash, 0, 2);  // 4 reads as OnVideo
    Step();
    modes->SelectMode(1);
    EXPECT_TRUE(Shown(modes->watchVideoBtn));
    EXPECT_FALSE(Shown(modes->purchaseBtn));
    EXPECT_EQ(modes->watchVideoBtn->onClick.GetListenerCount(), 1) << "the handler is replaced, not added";
    // A second tap must not add a second listener, or one click on the button would run the
    // handler twice.
    modes->SelectMode(1);
    EXPECT_EQ(modes->watchVideoBtn->onClick.GetListenerCount(), 1);

    EXPECT_TRUE(modes->watchVideoBtn->Click());
    EXPECT_TRUE(log->Contains("<color=green> Mode Unlock On Video => Call Ad Show method </color>"));
    EXPECT_TRUE(Facade::HasPendingReward());
    // The reward belongs to the mode that was shown when the video was asked for: mode 1 gets the
    // count although mode 0 is now selected.
    modes->SelectMode(0);  // a tap on another mode while the video plays
    WatchVideo();
    EXPECT_FALSE(P::IsModeUnLocked(1));
    // Mode 0 is free, yet its saved flag is not set: being free comes from its purchase type and
    // is not written as an unlock.
    EXPECT_FALSE(P::IsModeUnLocked(0));
    EXPECT_EQ(NoteText(), " WATCH MORE 1 VIDEOS\nTO UNLOCK THIS MODE. ");

    modes->SelectMode(1);
    modes->watchVideoBtn->Click();
    SkipVideo();
    EXPECT_FALSE(P::IsModeUnLocked(1)) << "a video closed early counts nothing";
    modes->watchVideoBtn->Click();
    WatchVideo();
    EXPECT_TRUE(P::IsModeUnLocked(1));
    EXPECT_EQ(NoteText(), " MODE UNLOCKED SUCCESSFULLY!");
    EXPECT_EQ(P::GetAdCounter(ModeSelection::AdCounterItem(1)), 0);
}

TEST_F(ModeTest, StoredNumbersTwoAndFourReadAsFreeAndOnVideo) {
    // The casts put raw numbers into the list. Number 2 counts as unlocked from the start, while 4
    // stays locked and offers the video button.
    Add(static_cast<PurchaseType>(2));
    Add(static_cast<PurchaseType>(4));
    Add(PurchaseType::OtherWay);
    Step();
    EXPECT_TRUE(modes->IsUnlocked(0));
    EXPECT_FALSE(modes->IsUnlocked(1));
    modes->SelectMode(1);
    EXPECT_TRUE(Shown(modes->watchVideoBtn));
    modes->SelectMode(2);  // another way: no unlock button is offered
    EXPECT_FALSE(Shown(modes->watchVideoBtn));
    EXPECT_FALSE(Shown(modes->purchaseBtn));
    EXPECT_TRUE(LockShown(2));
}

TEST_F(ModeTest, ALevelModeOpensTheLevelPanel) {
    Add(PurchaseType::Free, DigitalCurrencyType::Cash, 0, 0, true);
    Step();
    modes->SelectMode(0);
    EXPECT_TRUE(PanelShown(PanelName::LvlSelection));
}

TEST_F(ModeTest, BackGoesToTheGarageOrTheMainMenu) {
    Add(PurchaseType::Free);
    auto* garage = GameObject::Create("Garage")->AddComponent<GameVehicleSelection>();
    // One model and one price, because empty lists or lists of unequal length make the garage log
    // an error.
    garage->vehicles.push_back(GameObject::Create("Car"));
    garage->vehiclePrices.push_back(0);
    Step();
    modes->BackToVehicleSelection();
    EXPECT_TRUE(PanelShown(PanelName::VehicleSelection));
    modes->BackToMainMenu();
    EXPECT_TRUE(PanelShown(PanelName::MainMenu));
}

// ---- levels ---------------------------------------------------------------------------------

class LevelTest : public MenusTest {
protected:
    LevelTest() {
        MakeMenu({PanelName::MainMenu, PanelName::ModeSelection, PanelName::LvlSelection, PanelName::Loading});
        ConstructionScope scope;
        levels = GameObject::Create("Levels")->AddComponent<LvlselectionHandler>();
        for (int i = 0; i < 5; ++i) {
            levels->levelButtons.emplace_back(GameObject::Create("Level" + std::to_string(i))->AddComponent<Button>());
            levels->lockIcons.emplace_back(GameObject::Create("Lock" + std::to_string(i)));
            levels->selectedIndicators.emplace_back(GameObject::Create("Indicator" + std::to_string(i)));
        }
    }
    std::string State() {
        std::string s;  // per level: o open, l locked; * the indicator
        for (std::size_t i = 0; i < 5; ++i) {
            s += levels->levelButtons[i]->interactable ? 'o' : 'l';
            // A lock icon shown on an open level, or absent from a locked one, adds '!'. No
            // expected string holds that sign, so the comparison fails: an open first level with
            // its lock still on reads "o!".
            if (levels->lockIcons[i]->activeSelf() == levels->levelButtons[i]->interactable) s += '!';
            if (levels->selectedIndicators[i]->activeSelf()) s += '*';
        }
        return s;
    }
    LvlselectionHandler* levels = nullptr;
};

TEST_F(LevelTest, OpenLevelsLocksAndTheIndicatorFollowTheSavedStateOfTheMode) {
    struct Case {
        int mode, open, chosen;
        const char* state;
    };
    const Case cases[] = {{0, 1, 0, "o*llll"}, {1, 2, 1, "oo*lll"}, {2, 5, 4, "ooooo*"}};
    for (const Case& c : cases) {
        // The unlocks and the chosen level are saved for the mode selected at the time, so the
        // mode is set first.
        P::SetSelectedMode(c.mode);
        // One level is open without any unlock, so opening n takes n - 1 calls: none for 1, k = 0
        // for 2, and k = 0 to 3 for 5.
        for (int k = 0; k + 1 < c.open; ++k) P::UnlockNextLvl(k);
        P::SetSelectedLvl(c.chosen);
    }
    P::SetSelectedMode(1);
    Step();  // the panel fills itself when the menu starts
    EXPECT_EQ(State(), "oo*lll");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        P::SetSelectedMode(c.mode);
        levels->OpenlvlSelection();  // shows the mode just chosen
        EXPECT_EQ(State(), c.state);
        EXPECT_TRUE(PanelShown(PanelName::LvlSelection));
    }
}

TEST_F(LevelTest, AnOpenLevelIsChosenAndPlayedALockedOneIsRefused) {
    ExpectLog(LogType::Error, "level 2 of mode 0 is not open");
    Step();
    levels->SelectLvl(2);
    EXPECT_EQ(P::SelectedLvl(), 0);
    EXPECT_EQ(log->Count(LogType::Error, "level 2 of mode 0 is not open"), 1);
    EXPECT_FALSE(PanelShown(PanelName::Loading));
    // Unlocking after level 0 opens level 1, and unlocking after level 1 opens level 2, so both
    // calls are needed before the choice refused above succeeds.
    P::UnlockNextLvl(0);
    P::UnlockNextLvl(1);
    levels->SelectLvl(2);
    EXPECT_EQ(P::SelectedLvl(), 2);
    EXPECT_TRUE(PanelShown(PanelName::Loading));
}

// A saved count of open levels below one (a tampered or broken save) still opens the first level:
// the mode stays playable.
TEST_F(LevelTest, ASavedCountBelowOneStillOpensTheFirstLevel) {
    // Written straight into the store, past PlayerPrefsHolder, so no setter can correct it.
    // Reading treats -5 as 1, and the warning appears once across the start and the tap.
    PlayerPrefs::SetInt("mode0unlockedLvls", -5);  // as a saved file holds it
    Step();
    EXPECT_EQ(State(), "o*llll");
    levels->SelectLvl(0);
    EXPECT_TRUE(PanelShown(PanelName::Loading));
    EXPECT_EQ(log->Count(LogType::Warning, "'mode0unlockedLvls' -5 is outside 1..5; read as 1"), 1) << log->Dump();
}

TEST_F(LevelTest, BackReturnsToTheModePanel) {
    GameObject::Create("Modes")->AddComponent<ModeSelection>()->modes.emplace_back();
    Step();
    levels->BackFromLvlSelection();
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));
}

// ---- garage ---------------------------------------------------------------------------------

class GarageTest : public MenusTest {
protected:
    // Prices of 0, 500, 1000 and 2000 leave the first vehicle owned from the start and the others
    // locked. The garage object has to exist before the models, because Child hangs them under it.
    GarageTest() {
        MakeMenu({kAll[0], kAll[1], kAll[2], kAll[3], kAll[4]});
        ConstructionScope scope;
        garage = GameObject::Create("GarageController")->AddComponent<GameVehicleSelection>();
        garage->garage = GameObject::Create("Garage");
        for (int i = 0; i < 4; ++i) garage->vehicles.emplace_back(Child("Vehicle" + std::to_string(i)));
        garage->vehiclePrices = {0, 500, 1000, 2000};
        garage->engine = GameObject::Create("Engine")->AddComponent<Image>();
        garage->brake = GameObject::Create("Brake")->AddComponent<Image>();
        garage->handling = GameObject::Create("Handling")->AddComponent<Image>();
        garage->selectButton = GameObject::Create("Select");
        garage->buyButton = GameObject::Create("Buy");
        garage->watchVideoButton = GameObject::Create("Watch");
        garage->priceDisplayTxt = GameObject::Create("Price")->AddComponent<Text>();
        garage->ownedMark = GameObject::Create("Owned");
    }
    GameObject* Child(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&garage->garage->transform(), false);
        return go;
    }
    // Which vehicle models are shown, and which action buttons: "select" or "buy+watch".
    std::string Shown() {
        // Lists the index of every active model, so two shown at once would read "01" and fail. It
        // looks at a model's own flag and so does not tell whether the garage itself is open.
        std::string s;
        for (std::size_t i = 0; i < garage->vehicles.size(); ++i)
            if (garage->vehicles[i]->activeSelf()) s += std::to_string(i);
        s += garage->selectButton->activeSelf() ? " select" : "";
        s += garage->buyButton->activeSelf() ? " buy" : "";
        s += garage->watchVideoButton->activeSelf() ? " watch" : "";
        return s;
    }
    GameVehicleSelection* garage = nullptr;
};

TEST_F(GarageTest, PagingBuyingAndChoosing) {
    ExpectLog(LogType::Error, "vehicle 2 is locked");
    // Choosing a vehicle moves on to the modes, and without a ModeSelection in the scene that step
    // logs an error.
    GameObject::Create("Modes")->AddComponent<ModeSelection>()->modes.emplace_back();
    Step();
    EXPECT_FALSE(garage->garage->activeSelf());
    EXPECT_TRUE(P::IsvehicleUnLocked(0));
    garage->OpenGarage();
    EXPECT_TRUE(garage->garage->activeSelf());
    EXPECT_TRUE(PanelShown(PanelName::VehicleSelection));
    EXPECT_EQ(Shown(), "0 select");
    EXPECT_EQ(garage->vehicles[0]->transform().localPosition().y, 0.01f);

    garage->NextVehicle();
    EXPECT_EQ(Shown(), "1 buy watch");
    EXPECT_EQ(garage->priceDisplayTxt->text(), "500");
    garage->OnBuyButtonClick();  // Cash 50
    EXPECT_EQ(NoteText(), " NOT ENOUGH CASH TO UNLOCK THIS VEHICLE. ");
    EXPECT_TRUE(log->Contains("Not enough cash to unlock this vehicle."));
    EXPECT_EQ(P::Cash(), 50);
    P::SetCash(800);
    garage->OnBuyButtonClick();
    EXPECT_EQ(P::Cash(), 300);
    EXPECT_EQ(Shown(), "1 select");

    // Vehicle 2 is shown but not owned, so the saved choice must stay on 0. Going back to the
    // bought vehicle 1 lets the choice through, closes the garage and shows the modes.
    garage->NextVehicle();
    garage->SelectVehicle();
    EXPECT_EQ(P::SelectedVehicle(), 0) << "a locked vehicle cannot be chosen";
    EXPECT_EQ(log->Count(LogType::Error, "vehicle 2 is locked"), 1);
    garage->PreviousVehicle();
    garage->SelectVehicle();
    EXPECT_EQ(P::SelectedVehicle(), 1);
    EXPECT_FALSE(garage->garage->activeSelf());
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));
    garage->OpenGarage();
    EXPECT_EQ(Shown(), "1 select") << "the garage opens on the chosen vehicle";
}

TEST_F(GarageTest, BarTargetsFollowThePathTaken) {
    Step();
    garage->OpenGarage();
    EXPECT_NEAR(garage->addUpValue, 0.21f, 1e-6);
    // Opening sets the targets to 0.20, 0.25 and 0.28, and a step forward adds 0.21. Two steps
    // give 0.20 + 0.42 = 0.62, 0.25 + 0.42 = 0.67 and 0.28 + 0.42 = 0.70.
    garage->NextVehicle();
    garage->NextVehicle();
    EXPECT_NEAR(garage->eValue, 0.62f, 1e-5);
    EXPECT_NEAR(garage->bValue, 0.67f, 1e-5);
    EXPECT_NEAR(garage->hValue, 0.70f, 1e-5);
    Advance(1.1);
    EXPECT_NEAR(garage->engine->fillAmount(), 0.62f, 1e-3) << "the bars run to their targets in 1 s";

    // Reopening resets the targets. Stepping back over the start gives 0.49 for the engine on
    // vehicle 3, not 0.20 + 3 x 0.21 = 0.83, so a target cannot be worked out from the index
    // alone. Wrapping forward to vehicle 0 restores 0.20.
    garage->OpenGarage();
    garage->PreviousVehicle();  // wraps to the last
    EXPECT_EQ(Shown(), "3 buy watch");
    EXPECT_NEAR(garage->eValue, 0.49f, 1e-5);
    EXPECT_NEAR(garage->bValue, 0.44f, 1e-5);
    EXPECT_NEAR(garage->hValue, 0.41f, 1e-5);
    garage->NextVehicle();  // wraps to the first
    EXPECT_EQ(Shown(), "0 select");
    EXPECT_NEAR(garage->eValue, 0.2f, 1e-6);
}

TEST_F(GarageTest, TheBarsShowTheirTargetsFromTheFirstOpening) {
    Step();
    auto fills = [this] {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", garage->engine->fillAmount(), garage->brake->fillAmount(),
                      garage->handling->fillAmount());
        return std::string(buf);
    };
    garage->engine->SetFillAmount(0);  // as the scene builds them
    garage->brake->SetFillAmount(0);
    garage->handling->SetFillAmount(0);
    garage->OpenGarage();
    EXPECT_EQ(fills(), "0.20 0.25 0.28") << "no animation on opening, but the bars stand at their targets";
    garage->NextVehicle();
    garage->NextVehicle();
    Advance(0.5);  // half-way to 0.62 0.67 0.70
    garage->BackToMainMenu();
    garage->OpenGarage();
    EXPECT_EQ(fills(), "0.20 0.25 0.28") << "a new visit starts from the reset targets";
    // Longer than the half second the abandoned animation had left. Had it survived the closing,
    // it would by now have pulled the bars to 0.62, 0.67 and 0.70.
    Advance(1.1);
    EXPECT_EQ(fills(), "0.20 0.25 0.28") << "the paging animation of the last visit is over";
}

TEST_F(GarageTest, TheOwnedVehicleReadsOwnedInsteadOfItsPrice) {
    Step();
    auto reads = [this] {
        // Joins both displays, so price and mark shown together would read "500owned", and neither
        // shown gives an empty string.
        return std::string(garage->priceDisplayTxt->gameObject().activeSelf() ? garage->priceDisplayTxt->text() : "") +
               (garage->ownedMark && garage->ownedMark->activeSelf() ? "owned" : "");
    };
    garage->OpenGarage();
    EXPECT_EQ(reads(), "owned");
    EXPECT_EQ(garage->priceDisplayTxt->text(), "0") << "the price text still holds the price";
    garage->NextVehicle();
    EXPECT_EQ(reads(), "500");
    P::SetCash(800);
    garage->OnBuyButtonClick();
    EXPECT_EQ(reads(), "owned");
    // Keeps the object reachable after the garage's reference is cleared, so that its state can
    // still be checked.
    GameObject* mark = garage->ownedMark.get();
    garage->ownedMark = {};  // a garage without the mark only hides the price
    garage->PreviousVehicle();
    EXPECT_EQ(reads(), "");
    EXPECT_TRUE(mark->activeSelf()) << "left as it was";
}

// Both outcomes are tried with the player paged on to vehicle 2. The skipped video unlocks
// nothing; the watched one unlocks vehicle 1, for which it was asked, while the display stays on 2
// with its buttons unchanged.
TEST_F(GarageTest, TheVideoUnlocksTheVehicleShownWhenItWasAskedFor) {
    Step();
    garage->OpenGarage();
    garage->NextVehicle();
    garage->OnWatchVideoButtonClick();
    garage->NextVehicle();  // paging on while the video plays
    SkipVideo();
    EXPECT_FALSE(P::IsvehicleUnLocked(1));
    garage->PreviousVehicle();
    garage->OnWatchVideoButtonClick();
    garage->NextVehicle();
    WatchVideo();
    EXPECT_TRUE(P::IsvehicleUnLocked(1));
    EXPECT_FALSE(P::IsvehicleUnLocked(2));
    EXPECT_TRUE(log->Contains("Ad watched. Vehicle unlocked."));
    EXPECT_EQ(Shown(), "2 buy watch");
}

// Runs one garage through lists and saved choices that do not fit together. Each case must report
// its problem, show vehicle 0 if there is one, and get through paging, buying and choosing.
TEST_F(GarageTest, BadListsAndSavedChoicesAreGuarded) {
    struct Case {
        const char* what;
        int models, prices, saved;
        const char* error;
        const char* shown;
        LogType type = LogType::Error;
    };
    const Case cases[] = {
        {"saved choice past the list", 4, 4, 7, "the saved vehicle 7 is not among the 4 vehicles; showing vehicle 0",
         "0 select"},
        // No index is negative: the saved state reads it as vehicle 0 and says so.
        {"saved choice below the list", 4, 4, -1,
         "the saved value of 'SelectedVehicle' -1 is outside 0..2147483647; read as 0", "0 select", LogType::Warning},
        {"fewer prices than models", 4, 2, 3, "4 vehicle models but 2 prices; only the first 2 vehicles are offered",
         "0 select"},
        {"fewer models than prices", 1, 4, 0, "1 vehicle models but 4 prices", "0 select"},
        {"no vehicles", 0, 0, 0, "no vehicles to show; buying and choosing are off", ""},
    };
    for (const Case& c : cases)
        if (c.type == LogType::Error) ExpectLog(LogType::Error, c.error);
    // Further errors that the rows bring with them. In the third case the saved 3 is also past the
    // two priced vehicles; with no vehicles, buying and choosing are refused; and this scene has
    // no ModeSelection.
    for (const char* refusal : {"no vehicle shown; nothing to buy", "no vehicle shown; nothing to choose",
                                "no ModeSelection in the scene", "the saved vehicle 3 is not among the 2 vehicles"})
        ExpectLog(LogType::Error, refusal);
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a message from an earlier row cannot satisfy a later one.
        log->entries.clear();
        garage->vehicles.resize(static_cast<std::size_t>(c.models));
        // Added prices are 100: after the case with two, growing back to four gives 0, 500, 100,
        // 100. The first stays 0, so vehicle 0 remains free.
        garage->vehiclePrices.resize(static_cast<std::size_t>(c.prices), 100);
        for (auto& v : garage->vehicles)
            if (!v) v = Child("Extra");
        PlayerPrefs::SetInt("SelectedVehicle", c.saved);  // as a saved file holds it
        garage->OpenGarage();
        EXPECT_GE(log->Count(c.type, c.error), 1) << log->Dump();
        EXPECT_EQ(Shown(), c.shown);
        // Next and previous cancel out, so buying and choosing act on vehicle 0, which is owned
        // and must cost nothing. With no vehicles the same calls must do no harm.
        garage->NextVehicle();
        garage->PreviousVehicle();
        garage->OnBuyButtonClick();
        garage->SelectVehicle();
        // The bar step must be a finite number even with one vehicle or none.
        EXPECT_TRUE(std::isfinite(garage->addUpValue));
    }
    EXPECT_EQ(P::Cash(), 50);
    EXPECT_FALSE(Facade::HasPendingReward());
}

TEST_F(GarageTest, ChoosingWithoutAModePanelStillShowsTheModes) {
    ExpectLog(LogType::Error, "no ModeSelection in the scene");
    Step();
    garage->OpenGarage();
    garage->SelectVehicle();
    // The missing component is reported but does not block the panel switch, so the player still
    // reaches the modes.
    EXPECT_EQ(log->Count(LogType::Error, "no ModeSelection in the scene"), 1);
    EXPECT_TRUE(PanelShown(PanelName::ModeSelection));
    EXPECT_EQ(P::SelectedVehicle(), 0);
}

}  // namespace
}  // namespace menus_test
