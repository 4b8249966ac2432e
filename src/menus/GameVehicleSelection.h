// The garage: a showroom with one vehicle model at a time, three stat bars, the vehicle's Cash
// price and the select, buy and unlock-by-video buttons. The first vehicle is always unlocked.
// The chosen vehicle (SelectedVehicle) is the car the play scene offers.
//
// What the player sees: opening the garage sets the bars at once to their reset targets (a bar
// left empty by the scene, or at the last visit's fill, would read as a stat); paging animates
// them. The price text always holds the shown vehicle's price, but shows only while that vehicle
// is locked; an unlocked one shows `ownedMark` instead.
//
// Guards: the model and price lists are read only as far as both reach (an error line names a
// difference in length); a saved choice outside the list shows vehicle 0; with no vehicles no
// model is shown and buying and choosing are off.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class GameVehicleSelection : public engine::MonoBehaviour {
public:
    // The registered controller, else the first found among the loaded objects; may be null.
    static GameVehicleSelection* Instance();

    engine::Ref<engine::GameObject> garage;                 // the showroom, shown only while the panel is in use
    std::vector<engine::Ref<engine::GameObject>> vehicles;  // models; the index is the position
    std::vector<int> vehiclePrices;                         // Cash, one per vehicle
    engine::Ref<engine::Image> engine, brake, handling;     // stat bars, fill 0..1
    float eValue = 0.2f, bValue = 0.25f, hValue = 0.28f;    // bar targets
    float addUpValue = 0;                                   // step added to the targets per vehicle
    engine::Ref<engine::GameObject> selectButton, buyButton, watchVideoButton;
    engine::Ref<engine::Text> priceDisplayTxt;
    engine::Ref<engine::GameObject> ownedMark;  // shown in the price's place for an unlocked vehicle; may be absent
    int selectedVehicleIndex = 0;               // the vehicle shown

    void OpenGarage();
    void BackToMainMenu();
    void NextVehicle();
    void PreviousVehicle();
    void OnBuyButtonClick();
    // Asks for a rewarded video; the reward unlocks the vehicle shown when it was asked for.
    void OnWatchVideoButtonClick();
    void SelectVehicle();
    void UpdateVehicleStatus();
    void UpdateActionButtons();
    void Specification();
    void UnlockVehicleWithCash(int vehicleIndex);
    void UnlockVehicleWithAd(int vehicleIndex);

    // Vehicles that have both a model and a price.
    int VehicleCount() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Valid(int i) const { return i >= 0 && i < VehicleCount(); }
    void CheckLists() const;
    // The three bars at these fills now, their animations stopped.
    void SetBars(float e, float b, float h);
    static inline engine::StaticHandle<GameVehicleSelection> _instance;
    engine::TweenPtr _bars[3];
};
