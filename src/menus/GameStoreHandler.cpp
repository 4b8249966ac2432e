/*
 * Turns a claim on a pack into a grant. ClaimOfferpack stores the index, BuyPack picks the route
 * by the pack's unlock way, and both the video reward and the currency purchase end in GrantPack,
 * which pays through PayPack and then redraws the claim button. Video counts, balances and
 * unlocked props are kept in PlayerPrefsHolder, not here. Opening the store freezes game time in
 * this object's name, and closing, disabling or destroying it lifts that freeze.
 */
#include "menus/GameStoreHandler.h"

#include "ads/AdCallController.h"
#include "ads/AdsStaticVariable.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/Currency.h"
#include "menus/ShopHandler.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

using BrimCode::AdsManager::AdCallController;
using BrimCode::AdsManager::AdsStaticVariable;
namespace Debug = engine::Debug;

namespace {
std::string Counter(int count, int needed) { return std::to_string(count) + "/" + std::to_string(needed); }
void ShowTag(const StorePack& p, bool shown) {
    if (p.adTagText) p.adTagText->SetActive(shown);
}
const char* TooLowNote(DigitalCurrencyType t) {
    switch (t) {
        case DigitalCurrencyType::Cash:
            return " NOT ENOUGH CASH!\nYOU CAN GET CASH FROM CASH SHOP. ";
        case DigitalCurrencyType::Gold:
            return " NOT ENOUGH GOLD!\nYOU CAN GET GOLD FROM GOLD SHOP. ";
        case DigitalCurrencyType::Diamond:
            return " NOT ENOUGH DIAMONDS!\nYOU CAN GET DIAMONDS FROM DIAMONDS SHOP. ";
    }
    return "";
}
}  // namespace

GameStoreHandler* GameStoreHandler::Instance() {
    return _instance.GetOrFind(true);  // it sits on its panel, which may be hidden
}

void GameStoreHandler::Awake() {
    _instance.Register(this);
    _notePopupAlertScriptRef = NotePopupAlert::Instance();
}

// Covers a panel that is hidden without CloseStorePanel, which would otherwise leave the store's
// freeze in force.
void GameStoreHandler::OnDisable() { engine::Time::ReleaseFreeze(this); }

void GameStoreHandler::OnDestroy() {
    engine::Time::ReleaseFreeze(this);
    _instance.Unregister(this);
}

void GameStoreHandler::ShopDataUpdate() {
    for (std::size_t i = 0; i < storePacks.size(); ++i) {
        const StorePack& p = storePacks[i];
        ShowClaimState(p, static_cast<int>(i));
        // The ad tag is set further down, so a pack without a counter text keeps its tag as it is
        // during a refresh.
        if (!p.adCounterDisplayTxt) continue;
        const bool onVideo = p.Way() == PurchaseType::OnVideo;
        // Only a video pack has progress to show, such as "1/3" after one of three videos; for the
        // other ways the text and the tag are hidden.
        if (onVideo)
            p.adCounterDisplayTxt->SetText(Counter(PlayerPrefsHolder::GetAdCounter(p.AdCounterItem()), p.noOfAds));
        p.adCounterDisplayTxt->gameObject().SetActive(onVideo);
        ShowTag(p, onVideo);
    }
}

void GameStoreHandler::ShowClaimState(const StorePack& p, int index) const {
    const bool owned = IsOwned(index);
    if (p.ownedMark) p.ownedMark->SetActive(owned);
    if (!p.claimLabel) return;
    switch (p.Way()) {
        case PurchaseType::OnVideo:
            p.claimLabel->SetText("WATCH VIDEO");
            break;
        case PurchaseType::InGameDigitalCurrency:
            p.claimLabel->SetText(owned ? "OWNED" : "BUY");
            break;
        default:
            break;  // a claim does nothing: the scene's label stays
    }
}

void GameStoreHandler::OpenStorePanel() {
    engine::Time::Freeze(this);
    ShopDataUpdate();
}

void GameStoreHandler::CloseStorePanel() { engine::Time::ReleaseFreeze(this); }

void GameStoreHandler::ClaimOfferpack(int indexOferPack) {
    if (!ValidIndex(indexOferPack)) {
        Debug::LogError("GameStoreHandler: no pack " + std::to_string(indexOferPack) + " among " +
                        std::to_string(storePacks.size()) + "; the claim is ignored");
        return;
    }
    // Stored only after the range check, so a refused claim leaves the earlier selection in place.
    _selectedPackIndex = indexOferPack;
    BuyPack();
    SoundManager::PlayBtnClick();
}

void GameStoreHandler::BuyPack() {
    if (!ValidIndex(_selectedPackIndex)) return;
    // The callback below captures this copy: if another pack is claimed before the video ends, the
    // reward still goes to the pack it was watched for.
    const int index = _selectedPackIndex;
    const StorePack& p = storePacks[index];
    switch (p.Way()) {
        case PurchaseType::OnVideo:
            ShowTag(p, true);
            Debug::Log("<color=yellow> " + p.storePackId + " Claim on Video => Call Show Video method </color>");
            if (AdCallController::Instance()) {
                // The store may be gone by the time the reward arrives, so the callback tests this
                // handle before using it.
                engine::Ref<GameStoreHandler> self(this);
                AdCallController::ShowRewardedVideo([self, index] {
                    if (self) self->GrantPack(index);
                });
            } else {
                // Without an ad controller there is no video to wait for, and the claim counts as
                // one watched video at once.
                GrantPack(index);
            }
            break;
        case PurchaseType::InGameDigitalCurrency:
            ShowTag(p, false);
            Debug::Log("<color=yellow> " + p.storePackId + " Claim on InGameDigitalCurrency  </color>");
            GrantPack(index);
            break;
        default:
            break;
    }
    SoundManager::PlayBtnClick();
}

void GameStoreHandler::RewardGrantSuccessfully() { GrantPack(_selectedPackIndex); }

// PayPack has several early returns; redrawing the button here covers them all, refusals included.
void GameStoreHandler::GrantPack(int index) {
    if (!ValidIndex(index)) return;
    PayPack(index);
    ShowClaimState(storePacks[index], index);
}

void GameStoreHandler::PayPack(int index) {
    const StorePack& p = storePacks[index];
    if (p.Way() == PurchaseType::OnVideo) {
        const std::string item = p.AdCounterItem();
        const int count = PlayerPrefsHolder::AddAdCounter(item, 1);
        // With noOfAds at 3, the first two videos only store 1 and 2; the third reaches 3, resets
        // the count to 0 and unlocks the props. Comparing with >= also pays out when the stored
        // count is already above the needed number.
        if (count >= p.noOfAds) {
            Debug::Log(std::string("<color=green> Reward Granted On => ") + PurchaseTypeName(PurchaseType::OnVideo) +
                       "</color>");
            PlayerPrefsHolder::SetAdCounter(item, 0);
            UnlockCurrentItem(index);
            if (p.iapItem == IapItem::StoreMegaPack) AdsStaticVariable::PurchaseRemoveAdsSuccessful();
            Note(" CONGRATULATIONS! REWARD GRANTED. ");
        }
        // Read again from storage because a payout has just reset the count: the text then shows
        // "0/3", not "3/3".
        if (p.adCounterDisplayTxt)
            p.adCounterDisplayTxt->SetText(Counter(PlayerPrefsHolder::GetAdCounter(item), p.noOfAds));
        return;
    }
    if (p.Way() != PurchaseType::InGameDigitalCurrency) return;
    Debug::Log(std::string("<color=green> Reward Granted On => ") +
               PurchaseTypeName(PurchaseType::InGameDigitalCurrency) + "</color>");
    // Checked before the balance, so the owner of a pack who is short of money gets this note
    // instead of being sent to the shop.
    if (IsOwned(index)) {
        // Everything the pack gives is the player's already; taking the price again would pay
        // for nothing.
        Debug::LogWarning("GameStoreHandler: pack " + p.storePackId + " is owned already; nothing is charged");
        Note(" ALREADY UNLOCKED! ");
        return;
    }
    std::optional<int> balance = Currency::Balance(p.digitalCurrencyType);
    if (!balance) return;  // a currency outside Cash, Gold and Diamond
    // A balance equal to the price is enough: 500 against a price of 500 buys the pack and leaves
    // 0. Nothing has been written up to this point, so a refusal changes no stored value.
    if (*balance < p.digitalCurrencyAmount) {
        Note(TooLowNote(p.digitalCurrencyType));
        if (ShopHandler* shop = ShopHandler::Instance()) shop->OpenShopPanel();
        return;
    }
    Currency::SetBalance(p.digitalCurrencyType, *balance - p.digitalCurrencyAmount);
    UnlockCurrentItem(index);
    if (p.iapItem == IapItem::StoreMegaPack) AdsStaticVariable::PurchaseRemoveAdsSuccessful();
    Note(" CONGRATULATIONS! PURCHASE SUCCESSFUL. ");
}

bool GameStoreHandler::IsOwned(int indexOfferPack) const {
    if (!ValidIndex(indexOfferPack)) return false;
    const StorePack& p = storePacks[indexOfferPack];
    // With an empty list the loop below would check nothing and report the pack as owned, which
    // would block its purchase.
    if (p.propsIdToUnlock.empty()) return false;
    // The largest pack also gives the ads-removed state.
    if (p.iapItem == IapItem::StoreMegaPack && !AdsStaticVariable::IsAllAdsRemoved()) return false;
    // Ownership is per map: the same pack can be owned on one map and still be for sale on
    // another.
    const int map = PlayerPrefsHolder::SelectedMap();
    for (int id : p.propsIdToUnlock)
        if (!PlayerPrefsHolder::IsPropUnlocked(map, id)) return false;
    return true;
}

void GameStoreHandler::UnlockCurrentItem(int indexOfferPack) {
    if (!ValidIndex(indexOfferPack)) return;
    // The map is read when the grant is made, not when the pack was claimed, so a video reward
    // unlocks props on the map selected at that moment.
    const int map = PlayerPrefsHolder::SelectedMap();
    for (int id : storePacks[indexOfferPack].propsIdToUnlock) {
        PlayerPrefsHolder::UnlockProp(map, id);
        Debug::Log("GameStoreHandler: prop " + std::to_string(id) + " of map " + std::to_string(map) + " unlocked");
    }
}

void GameStoreHandler::Note(const std::string& msg) {
    // Looks the popup up again if Awake found none or the cached one is gone; if there is still
    // none, the message is dropped.
    if (!_notePopupAlertScriptRef) _notePopupAlertScriptRef = NotePopupAlert::Instance();
    if (_notePopupAlertScriptRef) _notePopupAlertScriptRef->AlertNote(msg);
}
