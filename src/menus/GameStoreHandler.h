// The store: packs claimed by watching a number of rewarded videos or by paying a price in a
// currency. A claimed pack unlocks the props it lists on the selected map; the largest pack
// (StoreMegaPack) also switches the ads-removed state on. A currency pack whose props are all
// unlocked already is refused with a note, so an owned pack is never paid for twice. The
// component sits on the store panel's host object: OpenStorePanel pauses the game in the
// store's own name until the panel stops showing.
//
// Each pack's claim button says what a claim does now: BUY for a currency pack, WATCH VIDEO for
// a video pack (which may be watched for again once it has paid out), OWNED for a currency pack
// the player owns; an owned pack of either kind shows its owned mark. Both follow every refresh
// of the counters and every grant.
#pragma once

#include <string>
#include <vector>

#include "menus/NotePopupAlert.h"
#include "menus/StorePack.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"

class GameStoreHandler : public engine::MonoBehaviour {
public:
    // The registered store, else the first found among the loaded objects (hidden ones too); may
    // be null.
    static GameStoreHandler* Instance();

    int storePackCount = 4;  // not used by the logic
    std::vector<StorePack> storePacks;

    void OpenStorePanel();
    void CloseStorePanel();
    // Counter texts and video tags of every pack.
    void ShopDataUpdate();
    // The claim button of pack i: remembers it and buys it.
    void ClaimOfferpack(int indexOferPack);
    // Buys the selected pack by its unlock way; a video reward pays the pack that was claimed.
    void BuyPack();
    // Pays the selected pack: one more video counted, or its price taken.
    void RewardGrantSuccessfully();
    // Unlocks the pack's props on the selected map.
    void UnlockCurrentItem(int indexOfferPack);

    int selectedPackIndex() const { return _selectedPackIndex; }
    // Whether the player has everything the pack gives: every prop it lists unlocked on the
    // selected map and, for the largest pack, the ads removed (false for a pack without props).
    bool IsOwned(int indexOfferPack) const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // A grant of pack `index`, and its button brought up to date.
    void GrantPack(int index);
    void PayPack(int index);
    void ShowClaimState(const StorePack& p, int index) const;
    void Note(const std::string& msg);
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(storePacks.size()); }
    static inline engine::StaticHandle<GameStoreHandler> _instance;
    int _selectedPackIndex = 0;
    engine::Ref<NotePopupAlert> _notePopupAlertScriptRef;
};
