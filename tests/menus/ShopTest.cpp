// The note pop-up, the currency displays, the cash shop and the store.
#include <gtest/gtest.h>

#include "MenusTest.h"
#include "menus/Currency.h"
#include "menus/DigitalCurrencyDisplayer.h"
#include "menus/GameStoreHandler.h"
#include "menus/ShopHandler.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/Canvas.h"

using namespace engine;

namespace menus_test {
namespace {

// ---- note pop-up ----------------------------------------------------------------------------

TEST_F(MenusTest, NoteClosesTwoRealSecondsAfterTheFirstOfTwoNotes) {
    Time::Freeze(&note->gameObject());  // real time: the pop-up closes with the game paused
    note->AlertNote(" FIRST ");
    EXPECT_TRUE(NoteShown());
    EXPECT_EQ(NoteText(), " FIRST ");
    Advance(1.5);
    // The second note swaps the text but leaves the running timer alone. At 1.5 + 0.45 = 1.95 s
    // the pop-up still shows, and at 2.05 s it is gone; a timer restarted here would have kept it
    // up until 3.5 s.
    note->AlertNote(" SECOND ");
    EXPECT_EQ(NoteText(), " SECOND ");
    Advance(0.45);
    EXPECT_TRUE(NoteShown());
    Advance(0.1);  // 2 s after the first note, 0.55 s after the second
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(NoteText(), "");
    Time::ReleaseFreeze(&note->gameObject());
}

// ---- currency display -----------------------------------------------------------------------

class CurrencyDisplayTest : public MenusTest {
protected:
    // Builds a displayer beside its own text. The scope stays open until the return, so the
    // displayer wakes with its currency already set.
    DigitalCurrencyDisplayer* Display(DigitalCurrencyType type, const std::string& name) {
        ConstructionScope scope;
        GameObject* go = GameObject::Create(name);
        // No balance reads as a dash, so a text that is still "-" proves that the displayer never
        // wrote to it.
        go->AddComponent<Text>()->SetText("-");
        auto* d = go->AddComponent<DigitalCurrencyDisplayer>();
        d->currencyType = type;
        return d;
    }
    static std::string TextOf(DigitalCurrencyDisplayer* d) { return d->GetComponent<Text>()->text(); }
};

TEST_F(CurrencyDisplayTest, EachDisplayFollowsOnlyItsOwnCurrency) {
    // Cash and gold both start at 50 in these tests. Moving gold to 70 makes a display that reads
    // the wrong balance stand out.
    P::SetGold(70);
    auto* cash = Display(DigitalCurrencyType::Cash, "CashDisplay");
    auto* gold = Display(DigitalCurrencyType::Gold, "GoldDisplay");
    auto* diamond = Display(DigitalCurrencyType::Diamond, "DiamondDisplay");
    Step();
    EXPECT_EQ(TextOf(cash), "50");
    EXPECT_EQ(TextOf(gold), "70");
    EXPECT_EQ(TextOf(diamond), "0");
    // No frame runs between this change and the checks, so the text has to follow the change
    // itself, not a later update.
    P::SetCash(20);
    EXPECT_EQ(TextOf(cash), "20");
    EXPECT_EQ(TextOf(gold), "70");
    P::SetDiamond(9);
    EXPECT_EQ(TextOf(diamond), "9");
    EXPECT_EQ(TextOf(cash), "20");
}

TEST_F(CurrencyDisplayTest, ABalanceChangedWhileHiddenShowsWhenShownAgain) {
    auto* cash = Display(DigitalCurrencyType::Cash, "CashDisplay");
    Step();
    cash->gameObject().SetActive(false);
    P::SetCash(777);
    EXPECT_EQ(TextOf(cash), "50") << "no notice reaches a hidden display";
    // Activation has to read the balance afresh, because the change to 777 was made while the
    // display was not listening.
    cash->gameObject().SetActive(true);
    EXPECT_EQ(TextOf(cash), "777");
}

TEST_F(CurrencyDisplayTest, AnUnknownCurrencyLeavesTheTextAlone) {
    // The value 7 matches none of the currencies used here. The step gives the displayer its start
    // and the cash change gives it a notice, and neither may touch the text.
    auto* odd = Display(static_cast<DigitalCurrencyType>(7), "OddDisplay");
    Step();
    P::SetCash(1);
    EXPECT_EQ(TextOf(odd), "-");
}

// ---- cash shop ------------------------------------------------------------------------------

class ShopTest : public MenusTest {
protected:
    // Builds the shop before each test body runs. The handler wakes only when the constructor ends
    // and the scope closes, so it finds its panel and all three packs in place.
    ShopTest() {
        ConstructionScope scope;
        GameObject* host = GameObject::Create("CashShopCanvas");
        host->AddComponent<Canvas>();
        shop = host->AddComponent<ShopHandler>();
        shop->shopPanel = host->GetComponent<Canvas>();
        // Tests claim packs by their place in this list: 0 pays 500 gold after three videos, 1 is
        // not on video at all, and 2 pays 200 cash after a single video.
        shop->shopPacks.push_back(Pack("gold500", DigitalCurrencyType::Gold, 500, true, 3));
        shop->shopPacks.push_back(Pack("free", DigitalCurrencyType::Cash, 100, false, 0));
        shop->shopPacks.push_back(Pack("cash200", DigitalCurrencyType::Cash, 200, true, 1));
    }
    // Makes one pack with its own reward and counter texts, named after the id. The texts belong
    // to the engine that is running at the time, so a test that restarts the engine has to make
    // its packs again.
    ShopPack Pack(const std::string& id, DigitalCurrencyType type, int amount, bool video, int ads) {
        ShopPack p;
        p.offerPackId = id;
        p.digitalCurrencyType = type;
        p.rewardAmount = amount;
        p.isOnRewardVideo = video;
        p.noOfAds = ads;
        p.rewardAmountDisplayTxt = GameObject::Create(id + "Reward")->AddComponent<Text>();
        p.adCounterDisplayTxt = GameObject::Create(id + "Counter")->AddComponent<Text>();
        return p;
    }
    // Reads what the player would see, not the saved number. The index is not checked, so it must
    // name an existing pack.
    std::string Counter(int i) { return shop->shopPacks[static_cast<std::size_t>(i)].adCounterDisplayTxt->text(); }
    ShopHandler* shop = nullptr;
};

TEST_F(ShopTest, UiUpdateShowsRewardsAndVideoCounters) {
    // The saved key is "shop" followed by the pack id. The store uses "store" as its prefix, so
    // equal ids on the two screens do not share a counter.
    P::SetAdCounter("shopgold500", 2);
    shop->ShopUiUpdate();
    EXPECT_EQ(shop->shopPacks[0].rewardAmountDisplayTxt->text(), "GET 500 CASH") << "the word is CASH for every pack";
    EXPECT_EQ(shop->shopPacks[1].rewardAmountDisplayTxt->text(), "GET 100 CASH");
    EXPECT_EQ(Counter(0), "2/3");
    EXPECT_TRUE(shop->shopPacks[0].adCounterDisplayTxt->gameObject().activeSelf());
    // A pack that is not on video has no goal to show, so its counter object is switched off, not
    // merely left blank.
    EXPECT_FALSE(shop->shopPacks[1].adCounterDisplayTxt->gameObject().activeSelf());
}

TEST_F(ShopTest, VideoPackPaysOutOnItsThirdVideo) {
    struct Case {
        const char* note;
        const char* counter;
        int gold;
    };
    // Gold stays at the starting 50 for two videos, then becomes 50 + 500 = 550 on the third. The
    // counter goes 1/3, 2/3 and back to 0/3, so the pack can be earned again.
    const Case cases[] = {{" WATCH MORE 2 VIDEOS\nTO GET CASH REWARD. ", "1/3", 50},
                          {" WATCH MORE 1 VIDEOS\nTO GET CASH REWARD. ", "2/3", 50},
                          {" CONGRATULATIONS! REWARD GRANTED. ", "0/3", 550}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // The claim only starts the video. Counting, the note and the payment all happen when
        // WatchVideo() lets it finish, so each video needs a claim of its own.
        shop->ClaimOfferpack(0);
        WatchVideo();
        EXPECT_EQ(NoteText(), c.note);
        EXPECT_EQ(Counter(0), c.counter);
        EXPECT_EQ(P::Gold(), c.gold);
        // Cash must not move although the notes speak of a cash reward: the payment follows the
        // pack's currency, which is gold.
        EXPECT_EQ(P::Cash(), 50);
    }
    EXPECT_TRUE(log->Contains("<color=green> Claim on Video => Call Show Video method </color>"));
    EXPECT_EQ(log->Count(LogType::Log, "<color=green> Reward Granted On Video </color>"), 1);
}

TEST_F(ShopTest, AVideoNotWatchedToTheEndCountsNothing) {
    shop->ClaimOfferpack(0);
    SkipVideo();
    // The claim by itself writes nothing. Counting at the tap would let a player collect the
    // reward by skipping three videos.
    EXPECT_EQ(P::GetAdCounter("shopgold500"), 0);
    EXPECT_FALSE(NoteShown());
}

TEST_F(ShopTest, TheCounterSurvivesARestart) {
    testing_support::TempDir dir;
    // Both restarts use the same directory, so the second engine can know the counter only from
    // what the first one saved there.
    RestartEngine(dir.path());
    ConfigureServices();
    P::SetAdCounter("shopgold500", 1);
    PlayerPrefs::Save();
    RestartEngine(dir.path());
    ConfigureServices();
    ConstructionScope scope;
    // A new handler and pack are built because the fixture's shop was made before the restarts.
    // The scope is open until the test ends, so the update below also has to work on a handler
    // that has not woken yet.
    auto* s = GameObject::Create("Shop")->AddComponent<ShopHandler>();
    s->shopPacks.push_back(Pack("gold500", DigitalCurrencyType::Gold, 500, true, 3));
    s->ShopUiUpdate();
    EXPECT_EQ(s->shopPacks[0].adCounterDisplayTxt->text(), "1/3");
}

TEST_F(ShopTest, ACounterSavedAboveTheGoalPaysOut) {
    // One more video makes 6 against a goal of 3. A test for equality with the goal would never
    // match from here, and the pack could not pay out again.
    P::SetAdCounter("shopgold500", 5);  // saved under a larger goal
    shop->ClaimOfferpack(0);
    WatchVideo();
    EXPECT_EQ(P::Gold(), 550);
    EXPECT_EQ(Counter(0), "0/3");
}

TEST_F(ShopTest, TheRewardPaysThePackClaimedNotTheOneTappedSince) {
    // Two indexes are in play: the selected one follows the latest tap, while the reward keeps the
    // pack whose video was started. Cash ends at 50 + 200 = 250; paying the selected pack would
    // give 150.
    shop->ClaimOfferpack(2);  // 200 Cash for one video
    shop->ClaimOfferpack(1);  // a tap on another pack while the video plays
    EXPECT_EQ(shop->selectedPackIndex(), 1);
    WatchVideo();
    EXPECT_EQ(P::Cash(), 250);
    EXPECT_EQ(P::GetAdCounter("shopfree"), 0);
}

TEST_F(ShopTest, ClaimsOfOtherPacksAndUnknownIndexesGiveNothing) {
    // The error is announced before the claim that causes it. Index 9 lies beyond the three packs
    // of the fixture.
    ExpectLog(LogType::Error, "ShopHandler: no pack 9");
    shop->ClaimOfferpack(1);
    shop->ClaimOfferpack(9);
    // Pack 1 is not on video, so claiming it must not leave a reward waiting that some later video
    // would pay out.
    EXPECT_FALSE(Facade::HasPendingReward());
    EXPECT_EQ(log->Count(LogType::Error, "ShopHandler: no pack 9"), 1);
    // Two claims but one click: the unknown index is turned away without a sound.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ShopTest, OpeningPausesUntilThePanelStopsShowingWhicheverWay) {
    // Closed through its own close, and hidden by a panel switch.
    for (bool ownClose : {true, false}) {
        SCOPED_TRACE(ownClose ? "CloseShopPanel" : "panel hidden");
        // The second pass opens a panel that the first one left inactive, so opening has to
        // activate the object as well as pause the game.
        shop->OpenShopPanel();
        EXPECT_TRUE(Time::IsFrozen());
        EXPECT_TRUE(shop->gameObject().activeSelf());
        EXPECT_TRUE(shop->shopPanel->enabled());
        // The pause must end with the panel's disappearance, not only in CloseShopPanel().
        // Otherwise a switch to another panel would leave the game frozen with nothing on screen
        // to resume it.
        if (ownClose)
            shop->CloseShopPanel();
        else
            shop->gameObject().SetActive(false);
        EXPECT_FALSE(Time::IsFrozen());
        EXPECT_FALSE(shop->gameObject().activeSelf());
    }
}

// ---- store ----------------------------------------------------------------------------------

class StoreTest : public ShopTest {
protected:
    // The base constructor has already built the shop. It is hidden here so that a test can tell
    // when the store opens it.
    StoreTest() {
        ConstructionScope scope;
        GameObject* host = GameObject::Create("StoreCanvas");
        store = host->AddComponent<GameStoreHandler>();
        shop->gameObject().SetActive(false);
    }
    // Appends a pack and returns a reference into the list. A further Add() may move the elements,
    // so the reference must not be kept across one; the tests go through store->storePacks
    // instead. The labels on the buttons are not refreshed by this.
    StorePack& Add(const std::string& id, PurchaseType way, DigitalCurrencyType type, int price, int ads,
                   std::vector<int> props = {}, IapItem item = IapItem::None) {
        StorePack p;
        p.storePackId = id;
        // The handler holds the way of purchase as a plain int, which lets a test pass a value
        // outside the enum, such as 5.
        p.purchaseType = static_cast<int>(way);
        p.digitalCurrencyType = type;
        p.digitalCurrencyAmount = price;
        p.noOfAds = ads;
        p.propsIdToUnlock = std::move(props);
        p.iapItem = item;
        p.adCounterDisplayTxt = GameObject::Create(id + "Counter")->AddComponent<Text>();
        p.adTagText = GameObject::Create(id + "Tag");
        store->storePacks.push_back(p);
        return store->storePacks.back();
    }
    GameStoreHandler* store = nullptr;
};

TEST_F(StoreTest, TooLittleOfTheCurrencyNotesItOpensTheCashShopPausedAndTakesNothing) {
    struct Case {
        DigitalCurrencyType type;
        const char* note;
    };
    const Case cases[] = {
        {DigitalCurrencyType::Cash, " NOT ENOUGH CASH!\nYOU CAN GET CASH FROM CASH SHOP. "},
        {DigitalCurrencyType::Gold, " NOT ENOUGH GOLD!\nYOU CAN GET GOLD FROM GOLD SHOP. "},
        {DigitalCurrencyType::Diamond, " NOT ENOUGH DIAMONDS!\nYOU CAN GET DIAMONDS FROM DIAMONDS SHOP. "}};
    // All three balances are above zero yet below the price of 300: 50 cash, 50 gold and 100
    // diamonds. A refusal that still took something would therefore show.
    P::SetDiamond(100);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Add("pack" + std::to_string(i), PurchaseType::InGameDigitalCurrency, c.type, 300, 0, {10 + i});
        const int before = *Currency::Balance(c.type);
        // One pack is added per round, so its index equals i. The increment happens in this call,
        // which is why the prop check below uses 10 + i - 1.
        store->ClaimOfferpack(i++);
        EXPECT_EQ(NoteText(), c.note);
        EXPECT_TRUE(shop->gameObject().activeSelf());
        EXPECT_TRUE(Time::IsFrozen());
        EXPECT_EQ(*Currency::Balance(c.type), before);
        EXPECT_FALSE(P::IsPropUnlocked(0, 10 + i - 1));
        // Closing hides the shop and ends the pause, so the next round can see both happen anew.
        shop->CloseShopPanel();
    }
    EXPECT_TRUE(log->Contains("<color=yellow> pack0 Claim on InGameDigitalCurrency  </color>"));
    EXPECT_TRUE(log->Contains("<color=green> Reward Granted On => InGameDigitalCurrency</color>"));
}

TEST_F(StoreTest, APaidPackTakesItsPriceAndUnlocksItsPropsOnTheSelectedMap) {
    // Props are owned per map. Selecting map 2 shows that the unlock goes to the selected map and
    // that map 0 stays as it was.
    P::SetSelectedMap(2);
    Add("kitchen", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Gold, 30, 0, {3, 4});
    store->ClaimOfferpack(0);
    EXPECT_EQ(P::Gold(), 20);
    EXPECT_TRUE(P::IsPropUnlocked(2, 3));
    EXPECT_TRUE(P::IsPropUnlocked(2, 4));
    EXPECT_FALSE(P::IsPropUnlocked(0, 3));
    EXPECT_EQ(NoteText(), " CONGRATULATIONS! PURCHASE SUCCESSFUL. ");
    // Only the mega pack's item touches the ads; a pack without an item leaves them on.
    EXPECT_FALSE(Ads::IsAllAdsRemoved());
    EXPECT_EQ(Clicks(), 2) << "a claim clicks twice";
}

TEST_F(StoreTest, AnOwnedPackIsRefusedWithoutTakingThePriceAgain) {
    Add("kitchen", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Gold, 30, 0, {3, 4});
    store->ClaimOfferpack(0);
    ASSERT_EQ(P::Gold(), 20);
    // After the first purchase 20 gold is left, too little for the price of 30. With 100 the
    // second claim could be paid, so only ownership can be the reason for refusing it.
    P::SetGold(100);
    store->ClaimOfferpack(0);
    EXPECT_EQ(P::Gold(), 100);
    EXPECT_EQ(NoteText(), " ALREADY UNLOCKED! ");
    EXPECT_EQ(log->Count(LogType::Warning, "pack kitchen is owned already"), 1);
}

TEST_F(StoreTest, EachClaimButtonSaysWhatAClaimDoesNow) {
    P::SetGold(100);
    Add("kitchen", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Gold, 30, 0, {3});
    Add("lamp", PurchaseType::OnVideo, DigitalCurrencyType::Cash, 0, 2, {2});
    Add("refill", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Gold, 10, 0);  // no props: buyable again
    Add("odd", PurchaseType::OtherWay, DigitalCurrencyType::Cash, 0, 0, {7});
    for (StorePack& p : store->storePacks) {
        // Add() leaves the label and the mark unset, so the other store tests also show that the
        // handler copes without them. "CLAIM" is the text that stays when the handler has no
        // wording for a pack's way of purchase.
        p.claimLabel = GameObject::Create(p.storePackId + "Label")->AddComponent<Text>();
        p.claimLabel->SetText("CLAIM");
        p.ownedMark = GameObject::Create(p.storePackId + "Owned");
    }
    // Joins all labels into one line, with " +owned" after each pack whose mark is active, so that
    // one comparison covers the whole store.
    auto reads = [this] {
        std::string s;
        for (const StorePack& p : store->storePacks)
            s += (s.empty() ? "" : ", ") + p.claimLabel->text() + (p.ownedMark->activeSelf() ? " +owned" : "");
        return s;
    };
    store->ShopDataUpdate();
    EXPECT_EQ(reads(), "BUY, WATCH VIDEO, BUY, CLAIM");
    store->ClaimOfferpack(0);
    store->ClaimOfferpack(2);
    // No ShopDataUpdate() call comes before this check: a claim has to refresh the buttons itself.
    EXPECT_EQ(reads(), "OWNED +owned, WATCH VIDEO, BUY, CLAIM");
    for (int i = 0; i < 2; ++i) {
        store->ClaimOfferpack(1);
        WatchVideo();
    }
    EXPECT_EQ(reads(), "OWNED +owned, WATCH VIDEO +owned, BUY, CLAIM")
        << "a video pack that paid out may be watched for again";
    P::SetSelectedMap(1);  // another map's props are not owned yet
    store->ShopDataUpdate();
    EXPECT_EQ(reads(), "BUY, WATCH VIDEO, BUY, CLAIM");
}

TEST_F(StoreTest, TheMegaPackStillSellsWhileTheAdsAreOnWhateverPropsAreOwned) {
    // An ordinary pack with prop 1 would now count as owned. The mega pack also brings the removal
    // of ads, so it stays on sale until that is done too.
    P::UnlockProp(0, 1);
    P::SetDiamond(60);
    Add("mega", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Diamond, 50, 0, {1}, IapItem::StoreMegaPack);
    store->ClaimOfferpack(0);
    EXPECT_EQ(P::Diamond(), 10);
    EXPECT_TRUE(Ads::IsAllAdsRemoved());
    // The remaining 10 diamonds would not cover the price of 50 either. The note about ownership
    // shows that this check comes before the one on the balance.
    store->ClaimOfferpack(0);
    EXPECT_EQ(P::Diamond(), 10) << "owned now";
    EXPECT_EQ(NoteText(), " ALREADY UNLOCKED! ");
}

TEST_F(StoreTest, APaidPackWithoutPropsCanBeBoughtAgain) {
    // With no props there is nothing to own, so both claims are paid: 50 - 20 - 20 = 10.
    Add("coins", PurchaseType::InGameDigitalCurrency, DigitalCurrencyType::Cash, 20, 0);
    store->ClaimOfferpack(0);
    store->ClaimOfferpack(0);
    EXPECT_EQ(P::Cash(), 10);
}

TEST_F(StoreTest, TheMegaPackRemovesTheAdsWhenPaidAndWhenItsLastVideoIsWatched) {
    for (PurchaseType way : {PurchaseType::InGameDigitalCurrency, PurchaseType::OnVideo}) {
        SCOPED_TRACE(PurchaseTypeName(way));
        // Each way of paying starts from a fresh engine, as the first pass leaves the ads removed
        // and the props unlocked, and the second would then find the pack owned.
        RestartEngine();
        ConfigureServices();
        {
            ConstructionScope scope;
            // The fixture's pointers are set to new objects, because the old ones were made before
            // the restart.
            store = GameObject::Create("Store")->AddComponent<GameStoreHandler>();
            note = GameObject::Create("Note")->AddComponent<NotePopupAlert>();
            note->txtNoteDisplay = note->gameObject().AddComponent<Text>();
        }
        // Called for its effect, not its result: the facade should exist before the step, which
        // lets the new objects start.
        Facade::Instance();
        Step();
        P::SetDiamond(60);
        // The pack has both a price and a video goal, so only the way of purchase decides which
        // one counts. The video pass must leave the 60 diamonds untouched.
        Add("mega", way, DigitalCurrencyType::Diamond, 50, 2, {1, 2}, IapItem::StoreMegaPack);
        store->ClaimOfferpack(0);
        if (way == PurchaseType::OnVideo) {
            WatchVideo();
            EXPECT_FALSE(Ads::IsAllAdsRemoved()) << "one video of two";
            EXPECT_EQ(store->storePacks[0].adCounterDisplayTxt->text(), "1/2");
            store->ClaimOfferpack(0);
            WatchVideo();
            EXPECT_EQ(P::Diamond(), 60);
            EXPECT_EQ(NoteText(), " CONGRATULATIONS! REWARD GRANTED. ");
            EXPECT_EQ(store->storePacks[0].adCounterDisplayTxt->text(), "0/2");
        } else {
            EXPECT_EQ(P::Diamond(), 10);
            EXPECT_EQ(NoteText(), " CONGRATULATIONS! PURCHASE SUCCESSFUL. ");
        }
        EXPECT_TRUE(Ads::IsAllAdsRemoved());
        EXPECT_TRUE(Ads::IsFullScreenAdsRemoved());
        EXPECT_TRUE(P::IsPropUnlocked(0, 1));
        EXPECT_TRUE(P::IsPropUnlocked(0, 2));
    }
}

TEST_F(StoreTest, VideoPacksCountTowardTheirGoalAndTheRewardPaysThePackClaimed) {
    Add("lamp", PurchaseType::OnVideo, DigitalCurrencyType::Cash, 0, 2, {2});
    Add("other", static_cast<PurchaseType>(5), DigitalCurrencyType::Cash, 0, 0, {7});
    store->ShopDataUpdate();
    EXPECT_EQ(store->storePacks[0].adCounterDisplayTxt->text(), "0/2");
    EXPECT_TRUE(store->storePacks[0].adTagText->activeSelf());
    EXPECT_FALSE(store->storePacks[1].adCounterDisplayTxt->gameObject().activeSelf());
    EXPECT_FALSE(store->storePacks[1].adTagText->activeSelf());

    store->ClaimOfferpack(0);
    EXPECT_TRUE(log->Contains("<color=yellow> lamp Claim on Video => Call Show Video method </color>"));
    // The tap changes the selection but not the claim in progress: the finished video counts for
    // "lamp", and prop 7 of the other pack stays locked to the end.
    store->ClaimOfferpack(1);  // a tap on another pack while the video plays
    WatchVideo();
    EXPECT_EQ(P::GetAdCounter("storelamp"), 1);
    EXPECT_FALSE(NoteShown()) << "no note while videos are missing";
    EXPECT_FALSE(P::IsPropUnlocked(0, 2));
    store->ClaimOfferpack(0);
    WatchVideo();
    EXPECT_TRUE(P::IsPropUnlocked(0, 2));
    EXPECT_FALSE(P::IsPropUnlocked(0, 7));
    EXPECT_TRUE(log->Contains("<color=green> Reward Granted On => OnVideo</color>"));
    EXPECT_EQ(NoteText(), " CONGRATULATIONS! REWARD GRANTED. ");
}

TEST_F(StoreTest, AVideoCounterSavedAboveTheGoalPaysOut) {
    Add("lamp", PurchaseType::OnVideo, DigitalCurrencyType::Cash, 0, 2, {2});
    // The next video makes 5 against a goal of 2. Reaching or passing the goal must both pay, and
    // the counter then returns to 0.
    P::SetAdCounter("storelamp", 4);
    store->ClaimOfferpack(0);
    WatchVideo();
    EXPECT_TRUE(P::IsPropUnlocked(0, 2));
    EXPECT_EQ(P::GetAdCounter("storelamp"), 0);
}

TEST_F(StoreTest, OpeningPausesUntilThePanelStopsShowing) {
    store->OpenStorePanel();
    EXPECT_TRUE(Time::IsFrozen());
    // Hiding the object from outside has to end the pause just as CloseStorePanel() does below. It
    // is activated again by hand so that the second way starts from a visible panel.
    store->gameObject().SetActive(false);
    EXPECT_FALSE(Time::IsFrozen());
    store->gameObject().SetActive(true);
    store->OpenStorePanel();
    store->CloseStorePanel();
    EXPECT_FALSE(Time::IsFrozen());
}

}  // namespace
}  // namespace menus_test
