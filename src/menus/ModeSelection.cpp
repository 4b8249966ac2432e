/*
 * Handles a tap on a mode along two paths: an unlocked mode is saved as the selected one and leads
 * to the level panel or to Loading, while a locked one gets its lock marker and the button for its
 * way of unlocking. The tapped index is kept in _modeIndexCache, which the shared buttons'
 * handlers read later. Paying and watching videos both end in ModeUnlocked, which saves the flag,
 * redraws the markers and tells the player. Unlocking does not select the mode, so another tap is
 * needed to play it.
 */
#include "menus/ModeSelection.h"

#include <string>

#include "ads/AdCallController.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/Currency.h"
#include "menus/GameVehicleSelection.h"
#include "menus/LvlselectionHandler.h"
#include "menus/MainMenuManagerScript.h"
#include "platform/core/Debug.h"
#include "platform/core/Math.h"

using BrimCode::AdsManager::AdCallController;
namespace Debug = engine::Debug;

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
void ShowButton(const engine::Ref<engine::Button>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

ModeSelection* ModeSelection::Instance() { return _instance.GetOrFind(); }

void ModeSelection::Awake() { _instance.Register(this); }

void ModeSelection::Start() {
    _instance.Register(this);
    _notePopupAlertScriptRef = NotePopupAlert::Instance();
}

void ModeSelection::OnDestroy() { _instance.Unregister(this); }

// A Free mode counts as unlocked without a saved flag, and an index outside the list counts as
// locked.
bool ModeSelection::IsUnlocked(int modeIndex) const {
    if (!Valid(modeIndex)) return false;
    return PlayerPrefsHolder::IsModeUnLocked(modeIndex) ||
           modes[static_cast<std::size_t>(modeIndex)].Way() == PurchaseType::Free;
}

// Clears the markers of all modes, then marks one. A locked modeIndex never gets the mark, which
// falls back to the saved mode: with mode 0 saved and locked mode 2 tapped, mode 0 stays marked.
void ModeSelection::UpdateModeStatus(int modeIndex) {
    const bool flagSet = PlayerPrefsHolder::IsModeUnLocked(modeIndex);
    for (const ModeClass& m : modes) {
        Show(m.modeSelectedImg, false);
        Show(m.modeLockedImg, false);
        // The two buttons belong to the whole panel, not to one mode. They are hidden if the given
        // mode's flag is set or if the list holds a Free mode.
        if (flagSet || m.Way() == PurchaseType::Free) {
            ShowButton(watchVideoBtn, false);
            ShowButton(purchaseBtn, false);
        }
    }
    int shown = IsUnlocked(modeIndex) ? modeIndex : PlayerPrefsHolder::SelectedMode();
    if (!Valid(shown)) {
        Debug::LogError("ModeSelection: the saved mode " + std::to_string(shown) + " is not among the " +
                        std::to_string(modes.size()) + " modes; no mode is marked");
        return;
    }
    Show(modes[static_cast<std::size_t>(shown)].modeSelectedImg, true);
}

void ModeSelection::ModeSelectionOpen() {
    UpdateModeStatus(PlayerPrefsHolder::SelectedMode());
    MainMenuManagerScript::SwitchUiPanel(PanelName::ModeSelection);
    SoundManager::PlayBtnClick();
}

void ModeSelection::SelectMode(int modeIndex) {
    if (!Valid(modeIndex)) {
        Debug::LogError("ModeSelection: no mode " + std::to_string(modeIndex) + " among " +
                        std::to_string(modes.size()) + "; the tap is ignored");
        return;
    }
    // Comes first because it clears the lock markers and may hide the unlock buttons; run after
    // the locked branch below, it would undo what that branch shows.
    UpdateModeStatus(modeIndex);
    _modeIndexCache = modeIndex;
    const ModeClass& m = modes[static_cast<std::size_t>(modeIndex)];
    if (IsUnlocked(modeIndex)) {
        // Saved before the level panel opens, since that panel fills itself from the progress of
        // the saved mode.
        PlayerPrefsHolder::SetSelectedMode(modeIndex);
        // Modes without levels go straight to Loading. If a level-based mode finds no level
        // controller, its panel is still opened, only without the refresh.
        if (!m.isLvlBase)
            MainMenuManagerScript::SwitchUiPanel(PanelName::Loading);
        else if (LvlselectionHandler* levels = LvlselectionHandler::Instance())
            levels->OpenlvlSelection();
        else
            MainMenuManagerScript::SwitchUiPanel(PanelName::LvlSelection);
    } else {
        Show(m.modeLockedImg, true);
        CheckUnlockModeOptions();
    }
    SoundManager::PlayBtnClick();
}

// Shows the button that fits the cached mode's way of unlocking and binds it. Other ways leave the
// buttons as UpdateModeStatus left them.
void ModeSelection::CheckUnlockModeOptions() {
    if (!Valid(_modeIndexCache)) return;
    switch (modes[static_cast<std::size_t>(_modeIndexCache)].Way()) {
        case PurchaseType::OnVideo:
            ShowButton(watchVideoBtn, true);
            ShowButton(purchaseBtn, false);
            if (watchVideoBtn) {
                // The button is shared and this runs on every tap of a locked mode, so without
                // clearing, one click would ask for as many videos as there had been taps.
                watchVideoBtn->onClick.RemoveAllListeners();
                watchVideoBtn->onClick.AddListener(this, &ModeSelection::ModeUnlockOnVideo);
            }
            break;
        case PurchaseType::InGameDigitalCurrency:
            ShowButton(watchVideoBtn, false);
            ShowButton(purchaseBtn, true);
            if (purchaseBtn) {
                // Cleared for the same reason: leftover handlers would run the payment more than
                // once per click.
                purchaseBtn->onClick.RemoveAllListeners();
                purchaseBtn->onClick.AddListener(this, &ModeSelection::ModeUnlockByDigitalCurrency);
            }
            break;
        default:
            break;
    }
}

void ModeSelection::ModeUnlockOnVideo() {
    Debug::Log("<color=green> Mode Unlock On Video => Call Ad Show method </color>");
    if (!Valid(_modeIndexCache)) return;
    // Copied now, because another tap during the video changes _modeIndexCache and the reward
    // would count toward the wrong mode.
    const int index = _modeIndexCache;
    // The panel may be destroyed while the video plays, so the callback tests this reference
    // before using it.
    engine::Ref<ModeSelection> self(this);
    AdCallController::ShowRewardedVideo([self, index] {
        if (self) self->CountVideo(index);
    });
}

void ModeSelection::CountVideo(int modeIndex) {
    // The mode may have been unlocked another way since the video was requested; the reward is
    // then dropped and the counter stays as it was.
    if (!Valid(modeIndex) || IsUnlocked(modeIndex)) return;
    const ModeClass& m = modes[static_cast<std::size_t>(modeIndex)];
    const std::string item = AdCounterItem(modeIndex);
    const int count = engine::Mathf::AddClamped(PlayerPrefsHolder::GetAdCounter(item), 1);
    // With noOfAds at 3, the first reward stores 1 and the note asks for 2 more, the second stores
    // 2 and asks for 1 more, and the third resets the counter and unlocks. A value of 1 or less
    // unlocks on the first reward.
    if (count >= m.noOfAds) {
        PlayerPrefsHolder::SetAdCounter(item, 0);
        ModeUnlocked(modeIndex);
        return;
    }
    PlayerPrefsHolder::SetAdCounter(item, count);
    Note(" WATCH MORE " + std::to_string(m.noOfAds - count) + " VIDEOS\nTO UNLOCK THIS MODE. ");
}

void ModeSelection::ModeUnlockByDigitalCurrency() {
    if (!Valid(_modeIndexCache)) return;
    const ModeClass& m = modes[static_cast<std::size_t>(_modeIndexCache)];
    std::optional<int> balance = Currency::Balance(m.digitalCurancyType);
    if (!balance) return;  // a currency outside Cash, Gold and Diamond
    // A balance equal to the price is enough: 500 against a price of 500 leaves 0. The price is
    // taken before the unlock, and a balance that is too low changes nothing and only brings a
    // note.
    if (*balance >= m.amountOfDigitalCurrency) {
        Currency::SetBalance(m.digitalCurancyType, *balance - m.amountOfDigitalCurrency);
        ModeUnlockedCallBack();
        return;
    }
    switch (m.digitalCurancyType) {
        case DigitalCurrencyType::Cash:
            Debug::Log("<color=yellow> Not Enough Cash </color>");
            Note(" NOT ENOUGH CASH!");
            break;
        case DigitalCurrencyType::Gold:
            Debug::Log("<color=yellow> Not Enough Gold </color>");
            Note(" NOT ENOUGH GOLD!");
            break;
        case DigitalCurrencyType::Diamond:
            Debug::Log("<color=yellow> Not Enough Diamond </color>");
            Note(" NOT ENOUGH DIAMOND!");
            break;
    }
}

void ModeSelection::ModeUnlockedCallBack() { ModeUnlocked(_modeIndexCache); }

// The flag has to be saved before UpdateModeStatus, which reads it to move the mark to this mode
// and to hide the unlock buttons.
void ModeSelection::ModeUnlocked(int modeIndex) {
    Debug::Log(std::to_string(modeIndex) + " => Mode Unlocked");
    PlayerPrefsHolder::SetModeUnLocked(modeIndex);
    UpdateModeStatus(modeIndex);
    Note(" MODE UNLOCKED SUCCESSFULLY!");
}

// Sets the flag for each mode in the list, then redraws around the saved mode, so the player's
// choice does not change. No note is shown here.
void ModeSelection::AllModeUnlockedCallBack() {
    for (std::size_t i = 0; i < modes.size(); ++i) PlayerPrefsHolder::SetModeUnLocked(static_cast<int>(i));
    UpdateModeStatus(PlayerPrefsHolder::SelectedMode());
}

void ModeSelection::BackToMainMenu() {
    MainMenuManagerScript::SwitchUiPanel(PanelName::MainMenu);
    SoundManager::PlayBtnClick();
}

void ModeSelection::BackToVehicleSelection() {
    if (GameVehicleSelection* garage = GameVehicleSelection::Instance()) garage->OpenGarage();
    SoundManager::PlayBtnClick();
}

void ModeSelection::Note(const std::string& msg) {
    // Looked up again when Start found no popup or the one it found is gone. If there is still
    // none, the message is dropped silently.
    if (!_notePopupAlertScriptRef) _notePopupAlertScriptRef = NotePopupAlert::Instance();
    if (_notePopupAlertScriptRef) _notePopupAlertScriptRef->AlertNote(msg);
}
