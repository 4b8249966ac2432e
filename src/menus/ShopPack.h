// One pack of the cash shop, filled in the scene: a fixed amount of a currency, paid out after
// the player has watched `noOfAds` rewarded videos for it. Its video counter is saved under the
// item name "shop" + offerPackId.
#pragma once

#include <string>

#include "game_flow/DigitalCurrencyType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

struct ShopPack {
    std::string offerPackId;
    DigitalCurrencyType digitalCurrencyType = DigitalCurrencyType::Cash;  // currency paid out
    int rewardAmount = 0;
    engine::Ref<engine::Text> rewardAmountDisplayTxt;
    bool isOnRewardVideo = false;                   // earned by videos; other packs do nothing when claimed
    int noOfAds = 0;                                // videos needed
    engine::Ref<engine::GameObject> adTagText;      // the pack's video tag
    engine::Ref<engine::Text> adCounterDisplayTxt;  // "watched/needed", may be absent

    std::string AdCounterItem() const { return "shop" + offerPackId; }
};
