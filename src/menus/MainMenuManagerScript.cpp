/*
 * Runs the menu's panels: every button handler that changes the view goes through the static
 * SwitchUiPanel, which records the open panel in GameConstants and lets ShowPanels hide and show
 * the scene's entries. Showing an entry starts a coroutine that plays its entrance animations, and
 * showing Loading also schedules the play scene. Settings and the cash shop share one remembered
 * panel to return to, while the store and the exit question lead back to the main menu. The
 * currency texts are filled on enable and then follow the PlayerPrefsHolder events until the
 * object is disabled. Handlers that show ads or open other screens are thin calls to their
 * controllers.
 */
#include "menus/MainMenuManagerScript.h"

#include "ads/AdCallController.h"
#include "ads/AdsStaticVariable.h"
#include "game_flow/GameConstants.h"
#include "game_flow/LoadingScript.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/RewardNotice.h"
#include "game_flow/SoundManager.h"
#include "menus/GameStoreHandler.h"
#include "menus/ShopHandler.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using BrimCode::AdsManager::AdCallController;
using BrimCode::AdsManager::AdsStaticVariable;
using BrimCode::MethodDispatcher::MainThreadDispatcher;
namespace Debug = engine::Debug;

namespace {
void SetNumber(const engine::Ref<engine::Text>& t, int v) {
    if (t) t->SetText(std::to_string(v));
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Unlike the level and mode controllers, this does not search the loaded objects, so it gives null
// until OnEnable has registered one.
MainMenuManagerScript* MainMenuManagerScript::Instance() { return _instance.Get(); }

// Invoke finds its target by this text, so it must stay the same as the name ShowPanels passes for
// the Loading panel.
void MainMenuManagerScript::Awake() { RegisterMethod("LoadGameScene", &MainMenuManagerScript::LoadGameScene); }

void MainMenuManagerScript::OnEnable() {
    // Has to come before the switch below, which reaches the controller only through this handle.
    _instance.Register(this);
    SwitchUiPanel(PanelName::MainMenu);
    // All three, so a balance changed while the menu was away shows its stored value.
    SetNumber(cashDisplaytxt, PlayerPrefsHolder::Cash());
    SetNumber(goldDisplaytxt, PlayerPrefsHolder::Gold());
    SetNumber(diamondDisplaytxt, PlayerPrefsHolder::Diamond());
    // OnDisable removes the same three, so switching the object off and on does not leave a
    // listener registered twice.
    PlayerPrefsHolder::OnCashUpdate().AddListener(this, &MainMenuManagerScript::OnCashUpdate);
    PlayerPrefsHolder::OnGoldUpdate().AddListener(this, &MainMenuManagerScript::OnGoldUpdate);
    PlayerPrefsHolder::OnDiamondUpdate().AddListener(this, &MainMenuManagerScript::OnDiamondUpdate);
}

// Only the listeners go here. The handle is released in OnDestroy, so a disabled controller is
// still the one SwitchUiPanel finds.
void MainMenuManagerScript::OnDisable() {
    PlayerPrefsHolder::OnCashUpdate().RemoveListener(this, &MainMenuManagerScript::OnCashUpdate);
    PlayerPrefsHolder::OnGoldUpdate().RemoveListener(this, &MainMenuManagerScript::OnGoldUpdate);
    PlayerPrefsHolder::OnDiamondUpdate().RemoveListener(this, &MainMenuManagerScript::OnDiamondUpdate);
}

void MainMenuManagerScript::Start() {
    if (AdCallController::Instance()) AdCallController::ShowBanner();
}

void MainMenuManagerScript::OnDestroy() { _instance.Unregister(this); }

// Static, so other controllers can change the panel without holding a reference. With no
// controller or an empty list it returns early and CurrentOpen keeps its old value.
void MainMenuManagerScript::SwitchUiPanel(PanelName panel) {
    MainMenuManagerScript* self = _instance.Get();
    if (!self) {
        Debug::LogError("MainMenuManagerScript Instance is null!");
        return;
    }
    if (self->uiPanels.empty()) {
        Debug::LogWarning("uiPanels array is null or empty!");
        return;
    }
    // SettingSOpen and OpenShopInterface read this value to learn which panel to return to, so a
    // switch that bypasses this method would send the player back to the wrong one.
    GameConstants::CurrentOpen() = panel;
    Debug::Log(std::string(" ") + PanelNameText(panel) + " <<  Opening panel!  ");
    self->ShowPanels(panel);
}

// One pass over the entries: each is first put into its hidden state, and one whose name matches
// is then shown. Several entries may carry the same name, and all of them are shown. An entry's
// disableObj works the opposite way to the rest: it is active exactly while the entry is hidden.
void MainMenuManagerScript::ShowPanels(PanelName panel) {
    for (std::size_t i = 0; i < uiPanels.size(); ++i) {
        if (!uiPanels[i]) continue;
        UiPanelAdapter& p = *uiPanels[i];
        // Both the canvas component and its object are switched, since HideAllPanels turns off
        // only the object and the entry must come back from either state.
        if (p.uiCanvas) {
            p.uiCanvas->SetEnabled(false);
            p.uiCanvas->gameObject().SetActive(false);
        }
        if (p.obj) p.obj->SetActive(false);
        if (p.disableObj) p.disableObj->SetActive(true);
        for (UiAnimationAdapter& a : p.uiAnimations)
            if (a.animationComponent) a.animationComponent->DORewind();  // to the start, paused
        if (p.panelName == panel) {
            if (p.uiCanvas) {
                p.uiCanvas->SetEnabled(true);
                p.uiCanvas->gameObject().SetActive(true);
            }
            if (p.obj) p.obj->SetActive(true);
            if (p.disableObj) p.disableObj->SetActive(false);
            if (panel == PanelName::Loading) Invoke("LoadGameScene", 3.0f);  // game time
            // Passes the position rather than a reference to the entry, because the list may
            // change while the coroutine waits.
            StartCoroutine(EntranceRoutine(i));
        }
        SoundManager::PlayBtnClick();
    }
}

// Plays the entry's animations in list order. Each delay counts from the start of the animation
// before it, not from the opening of the panel: delays of 0.5 and 0.25 start them about 0.5 s and
// 0.75 s after the first frame. The end of an animation is not awaited, so one longer than the
// next delay overlaps its successor. Empty animation slots still use up their delay.
engine::Routine MainMenuManagerScript::EntranceRoutine(std::size_t index) {
    co_await engine::NextFrame{};
    for (std::size_t k = 0;; ++k) {
        // The list is read afresh after every wait: the scene may change it meanwhile.
        if (index >= uiPanels.size() || !uiPanels[index] || k >= uiPanels[index]->uiAnimations.size()) co_return;
        co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(uiPanels[index]->uiAnimations[k].delayToPlay);
        if (index >= uiPanels.size() || !uiPanels[index] || k >= uiPanels[index]->uiAnimations.size()) co_return;
        if (auto& anim = uiPanels[index]->uiAnimations[k].animationComponent) anim->DORestart();
    }
}

// The argument is a position in uiPanels, not a PanelName number. It is turned into that entry's
// name, so other entries with the same name open along with it.
void MainMenuManagerScript::SwitchPanel(int index) {
    if (!_instance.Get()) {
        Debug::LogError("MainMenuManagerScript Instance is null!");
        return;
    }
    if (index < 0 || index >= static_cast<int>(uiPanels.size()) || !uiPanels[static_cast<std::size_t>(index)]) {
        Debug::LogError("MainMenuManagerScript: no panel entry " + std::to_string(index) +
                        "; the panel stays as it is");
        return;
    }
    PanelName name = uiPanels[static_cast<std::size_t>(index)]->panelName;
    Debug::Log(std::string(" ") + PanelNameText(name) + " <<  Opening panel! " + std::to_string(index) + " ");
    SwitchUiPanel(name);
}

// Turns off only the canvas objects. The entries' obj and disableObj keep their state, and
// CurrentOpen still names the last panel; the next SwitchUiPanel sets the entries right again.
void MainMenuManagerScript::HideAllPanels() {
    for (auto& p : uiPanels)
        if (p && p->uiCanvas) p->uiCanvas->gameObject().SetActive(false);
}

// Loads nothing itself: opening the Loading panel is what schedules LoadGameScene.
void MainMenuManagerScript::LoadGamePlay() { SwitchUiPanel(PanelName::Loading); }

void MainMenuManagerScript::LoadGameScene() {
    if (LoadingScript* loader = LoadingScript::Instance()) loader->LoadScene(GameConstants::GamePlayScene, false);
}

void MainMenuManagerScript::ShowInter() { AdCallController::ShowInter(); }

// Unlike ShowInter, the three numbered variants each ask their own switch in AdsStaticVariable
// first. It is read once, so the logged value is the one acted on.
void MainMenuManagerScript::ShowInter1() {
    const bool on = AdsStaticVariable::IsMenuInter1Show();
    Debug::Log(std::string(" [Menu Inter] INter 1 >>> ") + TrueFalse(on));
    if (on) AdCallController::ShowInter();
}

void MainMenuManagerScript::ShowInter2() {
    const bool on = AdsStaticVariable::IsMenuInter2Show();
    Debug::Log(std::string(" [Menu Inter] INter 2 >>> ") + TrueFalse(on));
    if (on) AdCallController::ShowInter();
}

void MainMenuManagerScript::ShowInter3() {
    const bool on = AdsStaticVariable::IsMenuInter3Show();
    Debug::Log(std::string(" [Menu Inter] INter 3 >>> ") + TrueFalse(on));
    if (on) AdCallController::ShowInter();
}

void MainMenuManagerScript::ExitGameInterface() {
    SwitchUiPanel(PanelName::Exit);
    SoundManager::PlayBtnClick();
    if (AdCallController::Instance()) AdCallController::ShowInter();
}

void MainMenuManagerScript::ExitGameYes() { engine::Application::Quit(); }

void MainMenuManagerScript::ExitGameNo() {
    SwitchUiPanel(PanelName::MainMenu);
    SoundManager::PlayBtnClick();
}

// The panel to return to is noted only when coming from neither Settings nor the cash shop. Going
// from MainMenu to Settings to the shop keeps MainMenu, so closing either one leads there and the
// two never return to each other. It must be noted before the switch, which overwrites
// CurrentOpen.
void MainMenuManagerScript::SettingSOpen() {
    if (GameConstants::CurrentOpen() != PanelName::CashShop && GameConstants::CurrentOpen() != PanelName::Setting)
        GameConstants::LastOpened() = GameConstants::CurrentOpen();
    SwitchUiPanel(PanelName::Setting);
    SoundManager::PlayBtnClick();
    if (AdCallController::Instance()) AdCallController::ShowInter();
}

void MainMenuManagerScript::SettingSCloas() {
    SwitchUiPanel(GameConstants::LastOpened());
    SoundManager::PlayBtnClick();
}

// Follows the same return rule as SettingSOpen and shares its LastOpened. Callers pass false for
// isShowAd to open the shop without an interstitial.
void MainMenuManagerScript::OpenShopInterface(bool isShowAd) {
    if (GameConstants::CurrentOpen() != PanelName::Setting && GameConstants::CurrentOpen() != PanelName::CashShop)
        GameConstants::LastOpened() = GameConstants::CurrentOpen();
    SwitchUiPanel(PanelName::CashShop);
    if (ShopHandler* shop = ShopHandler::Instance())
        shop->ShopUiUpdate();
    else
        Debug::LogError("MainMenuManagerScript: no ShopHandler in the scene; the cash shop shows no packs");
    SoundManager::PlayBtnClick();
    if (isShowAd && AdCallController::Instance()) AdCallController::ShowInter();
}

void MainMenuManagerScript::CloseShopInterface() {
    SwitchUiPanel(GameConstants::LastOpened());
    SoundManager::PlayBtnClick();
}

// LastOpened is left untouched here, because CloseStoreInterface goes to the main menu wherever
// the store was opened from.
void MainMenuManagerScript::OpenStoreInterface() {
    SwitchUiPanel(PanelName::Store);
    if (GameStoreHandler* store = GameStoreHandler::Instance()) store->ShopDataUpdate();
    SoundManager::PlayBtnClick();
    if (AdCallController::Instance()) AdCallController::ShowInter();
}

void MainMenuManagerScript::CloseStoreInterface() {
    SwitchUiPanel(PanelName::MainMenu);
    SoundManager::PlayBtnClick();
}

// The callback captures only the amount and not this controller, so the reward can be paid even if
// the menu object is gone when the video ends. Without an ad controller the tap just clicks.
void MainMenuManagerScript::GetFreeCashOnVideo(int value) {
    if (AdCallController::Instance())
        AdCallController::ShowRewardedVideo([value] {
            PlayerPrefsHolder::AddCash(value);
            RewardNotice::Show(" +" + std::to_string(value) + " CASH ");
        });
    SoundManager::PlayBtnClick();
}

void MainMenuManagerScript::MoreGames(const std::string& url) { engine::Application::OpenURL(url); }

void MainMenuManagerScript::PrivacyPolicy(const std::string& url) { engine::Application::OpenURL(url); }

void MainMenuManagerScript::RateUs() {
    if (storePageUrl.empty()) {
        Debug::LogError(
            "MainMenuManagerScript: no store page address in the build settings (web.storePage); nothing is opened");
        return;
    }
    engine::Application::OpenURL(storePageUrl);
}

void MainMenuManagerScript::OnCashUpdate(int cash) { SetNumber(cashDisplaytxt, cash); }

void MainMenuManagerScript::OnGoldUpdate(int gold) { SetNumber(goldDisplaytxt, gold); }

void MainMenuManagerScript::OnDiamondUpdate(int diamond) { SetNumber(diamondDisplaytxt, diamond); }
