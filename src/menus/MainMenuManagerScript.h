// The main menu's controller: shows exactly one panel at a time, replays the shown panel's
// entrance animations one after another on real time, keeps the menu's currency texts up to
// date and serves the menu's buttons. Switching to the Loading panel loads the play scene 3 s
// of game time later. Sits on an object that stays active while panels come and go.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game_flow/PanelName.h"
#include "menus/UiPanelAdapter.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Text.h"

class MainMenuManagerScript : public engine::MonoBehaviour {
public:
    // The registered controller; may be null.
    static MainMenuManagerScript* Instance();

    engine::Ref<engine::GameObject> startButton;  // no behaviour of its own here
    engine::Ref<engine::Text> cashDisplaytxt, goldDisplaytxt, diamondDisplaytxt;
    std::vector<std::optional<UiPanelAdapter>> uiPanels;  // an entry may be empty
    // The game's own page in the app store, opened by RateUs (a build setting).
    std::string storePageUrl;

    // Hides every panel and shows the entries named `panel`; plays the click once per entry.
    static void SwitchUiPanel(PanelName panel);

    void LoadGamePlay();
    void LoadGameScene();
    void ShowInter();
    void ShowInter1();
    void ShowInter2();
    void ShowInter3();
    void SwitchPanel(int index);
    void HideAllPanels();
    void ExitGameInterface();
    void ExitGameYes();
    void ExitGameNo();
    void SettingSOpen();
    void SettingSCloas();
    void OpenShopInterface(bool isShowAd);
    void CloseShopInterface();
    void OpenStoreInterface();
    void CloseStoreInterface();
    // Asks for a rewarded video; the reward adds `value` Cash.
    void GetFreeCashOnVideo(int value);
    void MoreGames(const std::string& url);
    void PrivacyPolicy(const std::string& url);
    void RateUs();

    void OnCashUpdate(int cash);
    void OnGoldUpdate(int gold);
    void OnDiamondUpdate(int diamond);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowPanels(PanelName panel);
    engine::Routine EntranceRoutine(std::size_t index);
    static inline engine::StaticHandle<MainMenuManagerScript> _instance;
};
