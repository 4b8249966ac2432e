// One pack of the store, filled in the scene: claimed after `noOfAds` rewarded videos (OnVideo)
// or by paying `digitalCurrencyAmount` of a currency (InGameDigitalCurrency). Its video counter
// is saved under the item name "store" + storePackId. A claimed pack unlocks the props it
// lists on the selected map; the largest pack also switches the ads-removed state on.
#pragma once

#include <string>
#include <vector>

#include "game_flow/DigitalCurrencyType.h"
#include "menus/PurchaseType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

// The kind of item a pack is. Only StoreMegaPack changes what a claim does.
enum class IapItem { None = 0, StoreMegaPack = 4 };

struct StorePack {
    std::string storePackId;
    int purchaseType = static_cast<int>(PurchaseType::OnVideo);           // a PurchaseType number
    DigitalCurrencyType digitalCurrencyType = DigitalCurrencyType::Cash;  // currency of the price
    int digitalCurrencyAmount = 0;                                        // the price of an InGameDigitalCurrency pack
    int noOfAds = 0;                                                      // videos needed by an OnVideo pack
    engine::Ref<engine::GameObject> adTagText;
    engine::Ref<engine::Text> adCounterDisplayTxt;
    IapItem iapItem = IapItem::None;
    std::vector<int> propsIdToUnlock;  // props of the selected map this pack unlocks
    // What the claim button says (BUY, WATCH VIDEO or OWNED) and the mark shown once the player
    // owns the pack; either may be absent.
    engine::Ref<engine::Text> claimLabel;
    engine::Ref<engine::GameObject> ownedMark;

    PurchaseType Way() const { return PurchaseTypeOf(purchaseType); }
    std::string AdCounterItem() const { return "store" + storePackId; }
};
