/*
 * Draws the level panel from the saved progress of the current mode and turns a tap on an open
 * level into a saved choice and a switch to the Loading panel. The saved count of open levels
 * decides both which buttons react and which index SelectLvl accepts, so drawing and choosing
 * follow one rule. Going back is left to ModeSelection, which refreshes its own markers and
 * switches the panel itself.
 */
#include "menus/LvlselectionHandler.h"

#include <string>

#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/MainMenuManagerScript.h"
#include "menus/ModeSelection.h"
#include "platform/core/Debug.h"

namespace Debug = engine::Debug;

LvlselectionHandler* LvlselectionHandler::Instance() { return _instance.GetOrFind(); }

void LvlselectionHandler::Awake() { _instance.Register(this); }

void LvlselectionHandler::Start() {
    _instance.Register(this);
    UpdateLevelStatus();
}

void LvlselectionHandler::OnDestroy() { _instance.Unregister(this); }

void LvlselectionHandler::UpdateLevelStatus() {
    if (lockIcons.size() != levelButtons.size() || selectedIndicators.size() != levelButtons.size())
        Debug::LogError("LvlselectionHandler: " + std::to_string(levelButtons.size()) + " level buttons, " +
                        std::to_string(lockIcons.size()) + " lock icons and " +
                        std::to_string(selectedIndicators.size()) +
                        " indicators; levels without all three show what they have");
    const int open = PlayerPrefsHolder::UnlockedLvls();
    const int chosen = PlayerPrefsHolder::SelectedLvl();
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        // Open levels run without gaps from index 0: with a count of 3, levels 0, 1 and 2 can be
        // tapped and level 3 onward shows its lock.
        const bool isOpen = static_cast<int>(i) < open;
        if (levelButtons[i]) levelButtons[i]->interactable = isOpen;
        if (i < lockIcons.size() && lockIcons[i]) lockIcons[i]->SetActive(!isOpen);
        if (i < selectedIndicators.size() && selectedIndicators[i])
            selectedIndicators[i]->SetActive(static_cast<int>(i) == chosen);
    }
}

void LvlselectionHandler::OpenlvlSelection() {
    // Refreshed before the switch, so the panel never appears with the locks of the mode shown
    // earlier.
    UpdateLevelStatus();
    MainMenuManagerScript::SwitchUiPanel(PanelName::LvlSelection);
    SoundManager::PlayBtnClick();
}

void LvlselectionHandler::BackFromLvlSelection() {
    if (ModeSelection* modes = ModeSelection::Instance()) modes->ModeSelectionOpen();
    SoundManager::PlayBtnClick();
}

void LvlselectionHandler::SelectLvl(int lvlIndex) {
    // Refused before anything is saved or switched, so a bad index leaves both the choice and the
    // panel alone.
    if (lvlIndex < 0 || lvlIndex >= PlayerPrefsHolder::UnlockedLvls()) {
        Debug::LogError("LvlselectionHandler: level " + std::to_string(lvlIndex) + " of mode " +
                        std::to_string(PlayerPrefsHolder::SelectedMode()) + " is not open; the choice stays level " +
                        std::to_string(PlayerPrefsHolder::SelectedLvl()));
        return;
    }
    // Stored before the Loading panel opens, because that switch already schedules the load of the
    // play scene.
    PlayerPrefsHolder::SetSelectedLvl(lvlIndex);
    MainMenuManagerScript::SwitchUiPanel(PanelName::Loading);
    SoundManager::PlayBtnClick();
}
