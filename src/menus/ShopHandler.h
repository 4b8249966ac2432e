// The cash shop: packs that pay out a fixed amount of a currency once the player has watched
// the pack's number of rewarded videos. The component sits on the shop panel's host object:
// opening the shop through OpenShopPanel pauses the game in the shop's own name, and the pause
// ends whenever the panel stops showing, whichever way it was closed.
#pragma once

#include <vector>

#include "menus/NotePopupAlert.h"
#include "menus/ShopPack.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Canvas.h"

class ShopHandler : public engine::MonoBehaviour {
public:
    // The registered shop, else the first found among the loaded objects (hidden ones too); may
    // be null.
    static ShopHandler* Instance();

    engine::Ref<engine::Canvas> shopPanel;  // the shop's drawing surface, on this object's host
    int shopPackCount = 4;                  // not used by the logic
    std::vector<ShopPack> shopPacks;

    void OpenShopPanel();
    void CloseShopPanel();
    // Reward and counter texts of every pack.
    void ShopUiUpdate();
    // The claim button of pack i. A video pack asks for a rewarded video; the reward pays the
    // pack that was claimed, whatever is tapped while the video plays.
    void ClaimOfferpack(int indexOferPack);
    // Counts one watched video toward the selected pack and pays it out once enough are in.
    void RewardGrantSuccessfully();

    int selectedPackIndex() const { return _selectedPackIndex; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void GrantPack(int index);
    void Note(const std::string& msg);
    static inline engine::StaticHandle<ShopHandler> _instance;
    int _selectedPackIndex = 0;
    engine::Ref<NotePopupAlert> _notePopupAlertScriptRef;
};
