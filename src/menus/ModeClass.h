// One game mode, filled in the scene: its markers, how it is unlocked and at what price, and
// whether it is played level by level.
#pragma once

#include "game_flow/DigitalCurrencyType.h"
#include "menus/PurchaseType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

struct ModeClass {
    engine::Ref<engine::GameObject> modeSelectedImg;                     // marker on the chosen mode
    engine::Ref<engine::GameObject> modeLockedImg;                       // marker on a locked mode the player tapped
    int purchaseType = static_cast<int>(PurchaseType::Free);             // a PurchaseType number
    DigitalCurrencyType digitalCurancyType = DigitalCurrencyType::Cash;  // currency of the price
    int amountOfDigitalCurrency = 0;                                     // the price
    int noOfAds = 0;                                                     // videos that unlock an OnVideo mode
    bool isLvlBase = false;  // played level by level, through the level panel

    PurchaseType Way() const { return PurchaseTypeOf(purchaseType); }
};
