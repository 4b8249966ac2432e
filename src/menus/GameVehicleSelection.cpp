/*
 * Runs the garage screen, where one vehicle model at a time is shown with its buttons, its price
 * and three bars. OpenGarage loads the saved choice and the bars' starting values; NextVehicle and
 * PreviousVehicle move the index and the bar values together, then redraw the model and buttons
 * and replay the bars. Cash or a rewarded video unlocks the shown vehicle, and SelectVehicle saves
 * an unlocked one and goes on to mode selection. Models and prices are parallel lists matched by
 * index, while cash, unlocks and the saved choice are kept in PlayerPrefsHolder.
 */
#include "menus/GameVehicleSelection.h"

#include <algorithm>
#include <string>

#include "ads/AdCallController.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/MainMenuManagerScript.h"
#include "menus/ModeSelection.h"
#include "menus/NotePopupAlert.h"
#include "platform/core/Debug.h"
#include "platform/tween/Tweens.h"

using BrimCode::AdsManager::AdCallController;
namespace Debug = engine::Debug;

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

GameVehicleSelection* GameVehicleSelection::Instance() { return _instance.GetOrFind(); }

void GameVehicleSelection::Awake() { _instance.Register(this); }

void GameVehicleSelection::Start() {
    _instance.Register(this);
    // Vehicle 0 costs nothing: it is unlocked at every start, so a new player has one that can be
    // selected.
    PlayerPrefsHolder::SetVehicleUnLocked(0);
    Show(garage, false);
    CheckLists();
}

void GameVehicleSelection::OnDestroy() { _instance.Unregister(this); }

// The shorter list decides: 5 models with 4 prices give 4 vehicles, so an index below this count
// has both a model entry and a price.
int GameVehicleSelection::VehicleCount() const {
    return static_cast<int>(std::min(vehicles.size(), vehiclePrices.size()));
}

// Only reports; the lists stay as they are, and the other methods limit themselves through
// VehicleCount and Valid.
void GameVehicleSelection::CheckLists() const {
    if (vehicles.size() != vehiclePrices.size())
        Debug::LogError("GameVehicleSelection: " + std::to_string(vehicles.size()) + " vehicle models but " +
                        std::to_string(vehiclePrices.size()) + " prices; only the first " +
                        std::to_string(VehicleCount()) + " vehicles are offered");
    if (VehicleCount() == 0) Debug::LogError("GameVehicleSelection: no vehicles to show; buying and choosing are off");
}

void GameVehicleSelection::OpenGarage() {
    Show(garage, true);
    selectedVehicleIndex = PlayerPrefsHolder::SelectedVehicle();
    const int n = VehicleCount();
    if (n > 0 && !Valid(selectedVehicleIndex)) {
        Debug::LogError("GameVehicleSelection: the saved vehicle " + std::to_string(selectedVehicleIndex) +
                        " is not among the " + std::to_string(n) + " vehicles; showing vehicle 0");
        selectedVehicleIndex = 0;
    }
    CheckLists();
    UpdateVehicleStatus();
    UpdateActionButtons();
    eValue = 0.2f;
    bValue = 0.25f;
    hValue = 0.28f;
    // The amount each bar gains per vehicle: 5 vehicles give 1/5 - 0.04 = 0.16, so four steps take
    // the engine bar from 0.2 to 0.84. An empty list gets 0 instead of a division by zero.
    addUpValue = n > 0 ? 1.0f / static_cast<float>(n) - 0.04f : 0.0f;
    SetBars(eValue, bValue, hValue);
    MainMenuManagerScript::SwitchUiPanel(PanelName::VehicleSelection);
    SoundManager::PlayBtnClick();
}

void GameVehicleSelection::UpdateVehicleStatus() {
    // Hides every model first, including those beyond the price list, so no earlier one stays
    // visible beside the new one.
    for (auto& v : vehicles) Show(v, false);
    if (!Valid(selectedVehicleIndex)) return;
    auto& model = vehicles[static_cast<std::size_t>(selectedVehicleIndex)];
    if (!model) return;
    model->transform().SetLocalPosition({0, 0.01f, 0});
    model->SetActive(true);
}

void GameVehicleSelection::UpdateActionButtons() {
    // Without a vehicle to act on, every action is hidden and the price blanked, and the price
    // list is not indexed.
    if (!Valid(selectedVehicleIndex)) {
        Show(selectButton, false);
        Show(buyButton, false);
        Show(watchVideoButton, false);
        Show(ownedMark, false);
        if (priceDisplayTxt) priceDisplayTxt->SetText("");
        return;
    }
    const bool unlocked = PlayerPrefsHolder::IsvehicleUnLocked(selectedVehicleIndex);
    Show(selectButton, unlocked);
    Show(buyButton, !unlocked);
    Show(watchVideoButton, !unlocked);
    Show(ownedMark, unlocked);
    if (priceDisplayTxt) {
        priceDisplayTxt->SetText(std::to_string(vehiclePrices[static_cast<std::size_t>(selectedVehicleIndex)]));
        priceDisplayTxt->gameObject().SetActive(!unlocked);
    }
}

void GameVehicleSelection::SetBars(float e, float b, float h) {
    engine::Image* bars[3] = {brake.get(), engine.get(), handling.get()};
    // The order follows the bars array (brake, engine, handling), not the parameter order, which
    // starts with the engine; changing one array alone would mix up the bars.
    const float fills[3] = {b, e, h};
    for (int i = 0; i < 3; ++i) {
        // A tween still running from the last step would go on overwriting the fill set below, so
        // it is stopped and its handle cleared first.
        if (_bars[i]) _bars[i]->Kill();
        _bars[i] = {};
        if (bars[i]) bars[i]->SetFillAmount(fills[i]);
    }
}

void GameVehicleSelection::Specification() {
    // Empties the bars so that each one fills from 0 to its target over one second. This also
    // stops the previous step's tweens, so quick presses never leave two running on one bar.
    SetBars(0, 0, 0);
    engine::Image* bars[3] = {brake.get(), engine.get(), handling.get()};
    const float targets[3] = {bValue, eValue, hValue};
    for (int i = 0; i < 3; ++i)
        if (bars[i]) _bars[i] = engine::Tweens::DOFillAmount(bars[i], targets[i], 1.0f);
}

void GameVehicleSelection::NextVehicle() {
    const int n = VehicleCount();
    if (n == 0) return;
    ++selectedVehicleIndex;
    eValue += addUpValue;
    hValue += addUpValue;
    bValue += addUpValue;
    // Past the last vehicle the index wraps to 0 and the bar values just raised are replaced by
    // the starting ones. With 3 vehicles, stepping on from index 2 gives 3, which becomes 0.
    if (selectedVehicleIndex >= n) {
        selectedVehicleIndex = 0;
        eValue = 0.2f;
        bValue = 0.25f;
        hValue = 0.28f;
    }
    UpdateVehicleStatus();
    UpdateActionButtons();
    Specification();
    SoundManager::PlayBtnClick();
}

void GameVehicleSelection::PreviousVehicle() {
    const int n = VehicleCount();
    // With an empty list the step back would reach -1, wrap to n - 1, which is -1 again, and then
    // divide by n.
    if (n == 0) return;
    --selectedVehicleIndex;
    eValue -= addUpValue;
    hValue -= addUpValue;
    bValue -= addUpValue;
    if (selectedVehicleIndex < 0) {
        selectedVehicleIndex = n - 1;
        const float v = 1.0f - (addUpValue + (1.0f / static_cast<float>(n) + 0.05f));
        eValue = v;
        bValue = v - 0.05f;
        hValue = v - 0.08f;
    }
    UpdateVehicleStatus();
    UpdateActionButtons();
    Specification();
    SoundManager::PlayBtnClick();
}

void GameVehicleSelection::OnBuyButtonClick() {
    if (!Valid(selectedVehicleIndex)) {
        Debug::LogError("GameVehicleSelection: no vehicle shown; nothing to buy");
        return;
    }
    // Cash equal to the price is enough; only a smaller amount is refused.
    if (PlayerPrefsHolder::Cash() < vehiclePrices[static_cast<std::size_t>(selectedVehicleIndex)]) {
        Debug::Log("Not enough cash to unlock this vehicle.");
        if (NotePopupAlert* note = NotePopupAlert::Instance())
            note->AlertNote(" NOT ENOUGH CASH TO UNLOCK THIS VEHICLE. ");
    } else {
        UnlockVehicleWithCash(selectedVehicleIndex);
    }
    SoundManager::PlayBtnClick();
}

void GameVehicleSelection::OnWatchVideoButtonClick() {
    if (!Valid(selectedVehicleIndex)) {
        Debug::LogError("GameVehicleSelection: no vehicle shown; nothing to unlock");
        return;
    }
    // The player can step to another vehicle before the reward arrives; the copied index unlocks
    // the one that was shown when the button was pressed.
    const int index = selectedVehicleIndex;
    engine::Ref<GameVehicleSelection> self(this);
    AdCallController::ShowRewardedVideo([self, index] {
        if (self) self->UnlockVehicleWithAd(index);
    });
    SoundManager::PlayBtnClick();
}

// Does not compare cash with the price itself: OnBuyButtonClick does so first, and any other
// caller must too, or the balance could drop below zero.
void GameVehicleSelection::UnlockVehicleWithCash(int vehicleIndex) {
    if (!Valid(vehicleIndex)) return;
    PlayerPrefsHolder::SetCash(PlayerPrefsHolder::Cash() - vehiclePrices[static_cast<std::size_t>(vehicleIndex)]);
    PlayerPrefsHolder::SetVehicleUnLocked(vehicleIndex);
    UpdateActionButtons();
}

void GameVehicleSelection::UnlockVehicleWithAd(int vehicleIndex) {
    if (!Valid(vehicleIndex)) return;
    Debug::Log("Ad watched. Vehicle unlocked.");
    PlayerPrefsHolder::SetVehicleUnLocked(vehicleIndex);
    // Redraws for the vehicle shown now, which need not be the one just unlocked.
    UpdateActionButtons();
}

void GameVehicleSelection::SelectVehicle() {
    if (!Valid(selectedVehicleIndex)) {
        Debug::LogError("GameVehicleSelection: no vehicle shown; nothing to choose");
        return;
    }
    // The select button is hidden for a locked vehicle; this check keeps the saved choice to
    // unlocked ones even when the method is called another way.
    if (!PlayerPrefsHolder::IsvehicleUnLocked(selectedVehicleIndex)) {
        Debug::LogError("GameVehicleSelection: vehicle " + std::to_string(selectedVehicleIndex) +
                        " is locked; the choice stays vehicle " + std::to_string(PlayerPrefsHolder::SelectedVehicle()));
        return;
    }
    Show(garage, false);
    PlayerPrefsHolder::SetSelectedVehicle(selectedVehicleIndex);
    if (ModeSelection* modes = ModeSelection::Instance()) {
        modes->ModeSelectionOpen();
    } else {
        // The garage is already hidden here, so the panel is switched directly; otherwise the
        // player would be left on the vehicle panel without a model.
        Debug::LogError("GameVehicleSelection: no ModeSelection in the scene; switching to the mode panel directly");
        MainMenuManagerScript::SwitchUiPanel(PanelName::ModeSelection);
    }
}

// Leaves without saving: a vehicle that was only browsed is forgotten, and the next OpenGarage
// starts from the stored choice again.
void GameVehicleSelection::BackToMainMenu() {
    Show(garage, false);
    MainMenuManagerScript::SwitchUiPanel(PanelName::MainMenu);
    SoundManager::PlayBtnClick();
}
