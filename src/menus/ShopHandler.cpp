/*
 * Runs the cash shop: it pauses the game while open, fills the pack texts and turns watched videos
 * into currency. A claim goes through the ad controller to GrantPack, which raises the pack's
 * saved counter and either asks for more videos or pays out. Counters live in PlayerPrefsHolder,
 * so the pack data itself is not changed by a claim.
 */
#include "menus/ShopHandler.h"

#include <string>

#include "ads/AdCallController.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/Currency.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

using BrimCode::AdsManager::AdCallController;
namespace Debug = engine::Debug;

namespace {
std::string Counter(int count, int needed) { return std::to_string(count) + "/" + std::to_string(needed); }
}  // namespace

ShopHandler* ShopHandler::Instance() {
    return _instance.GetOrFind(true);  // it sits on its panel, which may be hidden
}

void ShopHandler::Awake() {
    _instance.Register(this);
    _notePopupAlertScriptRef = NotePopupAlert::Instance();
}

void ShopHandler::OnDisable() {
    // The panel stopped showing (closed, switched away from, or its scene unloaded).
    engine::Time::ReleaseFreeze(this);
}

void ShopHandler::OnDestroy() {
    // Released here as well as in OnDisable, so a destroyed shop leaves no pause behind.
    engine::Time::ReleaseFreeze(this);
    _instance.Unregister(this);
}

void ShopHandler::ShopUiUpdate() {
    for (const ShopPack& p : shopPacks) {
        // The word is CASH whatever the pack pays out.
        if (p.rewardAmountDisplayTxt)
            p.rewardAmountDisplayTxt->SetText("GET " + std::to_string(p.rewardAmount) + " CASH");
        // The counter text is optional; a pack without one still gets its reward text above.
        if (!p.adCounterDisplayTxt) continue;
        if (p.isOnRewardVideo) {
            p.adCounterDisplayTxt->SetText(Counter(PlayerPrefsHolder::GetAdCounter(p.AdCounterItem()), p.noOfAds));
            p.adCounterDisplayTxt->gameObject().SetActive(true);
        } else {
            p.adCounterDisplayTxt->gameObject().SetActive(false);
        }
    }
}

void ShopHandler::OpenShopPanel() {
    engine::Time::Freeze(this);
    // Texts are refreshed before the panel is shown, so it opens with the saved counters.
    ShopUiUpdate();
    if (shopPanel) {
        shopPanel->SetEnabled(true);
        shopPanel->gameObject().SetActive(true);
    }
}

void ShopHandler::CloseShopPanel() {
    engine::Time::ReleaseFreeze(this);
    if (shopPanel) {
        shopPanel->SetEnabled(false);
        shopPanel->gameObject().SetActive(false);
    }
}

void ShopHandler::ClaimOfferpack(int indexOferPack) {
    if (indexOferPack < 0 || indexOferPack >= static_cast<int>(shopPacks.size())) {
        Debug::LogError("ShopHandler: no pack " + std::to_string(indexOferPack) + " among " +
                        std::to_string(shopPacks.size()) + "; the claim is ignored");
        return;
    }
    // Remembered for RewardGrantSuccessfully; the video callback below carries its own copy of the
    // index.
    _selectedPackIndex = indexOferPack;
    if (shopPacks[indexOferPack].isOnRewardVideo) {
        Debug::Log("<color=green> Claim on Video => Call Show Video method </color>");
        // Without an ad controller the claim counts at once as one watched video.
        if (AdCallController::Instance()) {
            // The reward can arrive after the shop is gone, so the callback holds a checked
            // reference instead of a bare this.
            engine::Ref<ShopHandler> self(this);
            AdCallController::ShowRewardedVideo([self, indexOferPack] {
                if (self) self->GrantPack(indexOferPack);
            });
        } else {
            GrantPack(indexOferPack);
        }
    }
    SoundManager::PlayBtnClick();
}

void ShopHandler::RewardGrantSuccessfully() { GrantPack(_selectedPackIndex); }

void ShopHandler::GrantPack(int index) {
    // Checked again because RewardGrantSuccessfully passes the stored index, which starts at 0
    // even when the list is empty.
    if (index < 0 || index >= static_cast<int>(shopPacks.size())) return;
    const ShopPack& p = shopPacks[index];
    if (!p.isOnRewardVideo) return;
    const std::string item = p.AdCounterItem();
    // The count includes this video. With noOfAds 3 and 1 saved, count is 2 and the note asks for
    // 1 more; the next video makes 3 and pays.
    const int count = PlayerPrefsHolder::AddAdCounter(item, 1);
    if (count < p.noOfAds) {
        Note(" WATCH MORE " + std::to_string(p.noOfAds - count) + " VIDEOS\nTO GET CASH REWARD. ");
    } else {
        // Reached or above: a counter saved past the goal (the goal lowered in a later build)
        // pays out too.
        Debug::Log("<color=green> Reward Granted On Video </color>");
        Currency::Add(p.digitalCurrencyType, p.rewardAmount);
        // Starting again from 0 lets the same pack be earned repeatedly; its text then reads 0/3
        // in that example.
        PlayerPrefsHolder::SetAdCounter(item, 0);
        Note(" CONGRATULATIONS! REWARD GRANTED. ");
    }
    if (p.adCounterDisplayTxt)
        p.adCounterDisplayTxt->SetText(Counter(PlayerPrefsHolder::GetAdCounter(item), p.noOfAds));
}

void ShopHandler::Note(const std::string& msg) {
    // Looked up again when Awake found no pop-up or it has since gone; if there is still none, the
    // note is dropped.
    if (!_notePopupAlertScriptRef) _notePopupAlertScriptRef = NotePopupAlert::Instance();
    if (_notePopupAlertScriptRef) _notePopupAlertScriptRef->AlertNote(msg);
}
