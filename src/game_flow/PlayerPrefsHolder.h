// The one facade of the saved player state: currencies, volumes, graphics quality, chosen and
// unlocked modes, levels, maps, props and vehicles, and per-item counters. It keeps nothing of
// its own; every value lives in the preference store, with the defaults and ranges fixed here.
// Changes of currencies and volumes are announced so that open screens and the sound player
// follow.
//
// What the player owns or has chosen (balances, counters, unlock flags, the chosen mode, level,
// map and vehicle, ranks) is saved when it changes: at once, or with every other change of the
// same frame or input event in one transaction (the store's groups), so a purchase and what it
// pays for reach the disk together. Volumes, graphics quality and the tutorial flag are saved at
// the next pause, quit or save, as before.
//
// Balances and counters stay within 0..2^31-1 (a value below is stored as 0, with a warning; an
// add stops at the top); the chosen level within the mode's levels, the count of open levels
// within 1..that; indices are never negative. A saved value outside its range, or of another
// type, is read as the nearest valid value or the default, with one warning naming the key.
// All operations are static and main-thread only.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/UiEvent.h"

class PlayerPrefsHolder : public engine::MonoBehaviour {
public:
    // The registered host, else one found among the loaded objects, else a new persistent
    // object "PlayerPrefsHolder".
    static PlayerPrefsHolder* Instance();

    // Raised by the setters with the stored value; handlers run inside the setter. One set per
    // run: a new engine (a new launch) starts with no listeners.
    static engine::UiEvent<int>& OnCashUpdate();
    static engine::UiEvent<int>& OnGoldUpdate();
    static engine::UiEvent<int>& OnDiamondUpdate();
    static engine::UiEvent<float>& SoundVolumeAction();
    static engine::UiEvent<float>& MusicVolumeAction();

    // Currencies (callers check a balance before they subtract).
    static int Cash();
    static void SetCash(int v);
    // Cash plus `amount`, stopping at 2^31-1.
    static void AddCash(int amount);
    static int Gold();
    static void SetGold(int v);
    static int Diamond();
    static void SetDiamond(int v);

    // Volumes 0..1 (music 0..0.7 on the settings slider). Setting either also sets the listener
    // volume: 0 when both stored volumes are 0 or less, else 1.
    static float SoundVolume();
    static void SetSoundVolume(float v);
    static float MusicVolume();
    static void SetMusicVolume(float v);
    // "Low", "Med" or "High".
    static std::string GraphicQuality();
    static void SetGraphicQuality(const std::string& v);

    // One way: once played, setting false changes nothing.
    static bool IsTutorialPlayed();
    static void SetIsTutorialPlayed(bool v);

    static int SelectedMode();
    static void SetSelectedMode(int v);
    static bool IsModeUnLocked(int modeIndex);
    static void SetModeUnLocked(int modeIndex);

    // Level choice and level flags of the mode stored in SelectedMode at the time of the call;
    // the choice is within 0..GameConstants::LvlsPerMode-1.
    static int SelectedLvl();
    static void SetSelectedLvl(int v);
    static bool IsLvlUnLocked(int lvlIndex);
    static void SetLvlUnLocked(int lvlIndex);
    // How many levels of the current mode are open (1 on a fresh install: the first), at most
    // GameConstants::LvlsPerMode.
    static int UnlockedLvls();
    // A level of the current mode was completed: opens the one after it. Never lowers the count.
    static void UnlockNextLvl(int completedLvlIndex);

    static int SelectedMap();
    static void SetSelectedMap(int v);
    static std::string GetPropKey(int mapIndex, int propId);
    static bool IsPropUnlocked(int mapIndex, int propId);
    static void UnlockProp(int mapIndex, int propId);

    static int SelectedVehicle();
    static void SetSelectedVehicle(int v);
    static int SelectedCharacter();  // the same key as SelectedVehicle
    static void SetSelectedCharacter(int v);
    static int UnlockedVehicle();
    static void SetUnlockedVehicle(int v);
    static int UnlockedCharacter();  // the same key as UnlockedVehicle
    static void SetUnlockedCharacter(int v);
    static bool IsvehicleUnLocked(int lvlIndex);
    static void SetVehicleUnLocked(int lvlIndex);
    static bool IsCharacterUnLocked(int index);
    static void SetCharacterUnLocked(int index);
    // Rank of the vehicle stored in SelectedCharacter at the time of the call.
    static int PlayerRank();
    static void SetPlayerRank(int v);

    static int GetAdCounter(const std::string& itemName);
    static void SetAdCounter(const std::string& itemName, int countValue);
    // Raises the counter by n, stopping at 2^31-1; returns the new count.
    static int AddAdCounter(const std::string& itemName, int n);
    static int GetInventoryItemUseCount(const std::string& itemId);
    static void SetInventoryItemUseCount(const std::string& itemId, int count);

    static bool HasKey(const std::string& key);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool IsFlag(const std::string& key);
    static void SetFlag(const std::string& key);
    static void SetOwnedFlag(const std::string& key);
    static std::string LvlKey();
    static std::string UnlockedLvlsKey();
    static void UpdateListenerVolume();
    static inline engine::StaticHandle<PlayerPrefsHolder> _instance;
};
