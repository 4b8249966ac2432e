// The mode panel: marks the chosen mode, unlocks locked modes by their unlock way (paying a
// price in a currency, or watching the mode's number of rewarded videos) and leads on to the
// level panel or straight to play.
#pragma once

#include <vector>

#include "menus/ModeClass.h"
#include "menus/NotePopupAlert.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Button.h"

class ModeSelection : public engine::MonoBehaviour {
public:
    // The registered panel controller, else the first found among the loaded objects; may be null.
    static ModeSelection* Instance();

    // Shared by all modes; their click handlers are replaced whenever a locked mode is tapped.
    engine::Ref<engine::Button> purchaseBtn, watchVideoBtn;
    int noOfModes = 2;  // not used by the logic
    std::vector<ModeClass> modes;

    void ModeSelectionOpen();
    void BackToMainMenu();
    void BackToVehicleSelection();
    // The tap on a mode: plays an unlocked one, offers the unlock of a locked one.
    void SelectMode(int modeIndex);
    void UpdateModeStatus(int modeIndex);
    void CheckUnlockModeOptions();
    // Asks for a rewarded video for the tapped mode; each reward counts toward its noOfAds and
    // the mode unlocks once they are reached. The mode is the one tapped when the video was
    // asked for, whatever is tapped while it plays.
    void ModeUnlockOnVideo();
    void ModeUnlockByDigitalCurrency();
    void ModeUnlockedCallBack();
    void AllModeUnlockedCallBack();

    bool IsUnlocked(int modeIndex) const;
    int modeIndexCache() const { return _modeIndexCache; }
    // The saved counter of videos watched toward a mode's unlock ("adCount" + this name).
    static std::string AdCounterItem(int modeIndex) { return "mode" + std::to_string(modeIndex); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Valid(int modeIndex) const { return modeIndex >= 0 && modeIndex < static_cast<int>(modes.size()); }
    void CountVideo(int modeIndex);
    void ModeUnlocked(int modeIndex);
    void Note(const std::string& msg);
    static inline engine::StaticHandle<ModeSelection> _instance;
    int _modeIndexCache = 0;
    engine::Ref<NotePopupAlert> _notePopupAlertScriptRef;
};
