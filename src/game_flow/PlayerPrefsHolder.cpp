/*
 * Gives typed access to the player's saved state on top of the key-value store, holding no copy of
 * a value in the object itself. Balances, progress and choices go through Own, which clamps,
 * stores and commits; volumes, the graphics choice and the tutorial flag are stored without a
 * commit here. Some keys are built from other saved values: level keys from the selected mode,
 * rank keys from the selected character, so the selection has to be made first. Currency and
 * volume setters store first and notify listeners afterwards.
 */
#include "game_flow/PlayerPrefsHolder.h"

#include <algorithm>
#include <climits>

#include "game_flow/GameConstants.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Debug.h"
#include "platform/core/Math.h"
#include "platform/core/PerRun.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "services/PrefKeys.h"

using engine::PlayerPrefs::GetFloat;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;
using engine::PlayerPrefs::SetFloat;
using engine::PlayerPrefs::SetInt;
using engine::PlayerPrefs::SetString;

namespace {
// The change notices, one set per run.
struct PrefsEvents {
    engine::UiEvent<int> cash, gold, diamond;
    engine::UiEvent<float> sound, music;
};
PrefsEvents& Events() { return engine::PerRun<PrefsEvents>(); }

// Balances, counters and indices: never negative, and an add stops at the top.
constexpr int kMax = INT_MAX;
// Level indices count from 0, so with 5 levels per mode the last one is 4.
constexpr int kLastLvl = GameConstants::LvlsPerMode - 1;

// What the player owns or has chosen: kept within lo..hi, and saved when it changes (with the
// other changes of the same frame or input event, in one transaction), so a crash after the
// game shows it loses nothing.
void Own(const std::string& key, int v, int lo, int hi) {
    // An out-of-range value is logged and moved to the nearer bound, not dropped: level 7 with
    // bounds 0..4 is stored as 4, and -1 as 0.
    if (v < lo || v > hi) {
        const int nearest = v < lo ? lo : hi;
        engine::Debug::LogWarning("PlayerPrefsHolder: " + std::to_string(v) + " for '" + key + "' is outside " +
                                  std::to_string(lo) + ".." + std::to_string(hi) + "; " + std::to_string(nearest) +
                                  " is stored");
        v = nearest;
    }
    SetInt(key, v);
    engine::PlayerPrefs::Commit();
}
}  // namespace

engine::UiEvent<int>& PlayerPrefsHolder::OnCashUpdate() { return Events().cash; }
engine::UiEvent<int>& PlayerPrefsHolder::OnGoldUpdate() { return Events().gold; }
engine::UiEvent<int>& PlayerPrefsHolder::OnDiamondUpdate() { return Events().diamond; }
engine::UiEvent<float>& PlayerPrefsHolder::SoundVolumeAction() { return Events().sound; }
engine::UiEvent<float>& PlayerPrefsHolder::MusicVolumeAction() { return Events().music; }

// Creates the holder on first use if none is registered, so callers need not place one in a scene.
PlayerPrefsHolder* PlayerPrefsHolder::Instance() { return _instance.GetOrCreate("PlayerPrefsHolder"); }

void PlayerPrefsHolder::Awake() {
    // A holder that wakes later takes over as the instance.
    _instance.RegisterNewestWins(this);
    // Keeps the object alive across scene loads, so the registered instance does not go with its
    // scene.
    engine::DontDestroyOnLoad(&gameObject());
}

void PlayerPrefsHolder::OnDestroy() { _instance.Unregister(this); }

// ---------------------------------------------------------------- flags

bool PlayerPrefsHolder::IsFlag(const std::string& key) { return GetInt(key, 0, INT_MIN, INT_MAX) == 1; }
// Stores without a commit; SetOwnedFlag is the form for things that must survive a crash.
void PlayerPrefsHolder::SetFlag(const std::string& key) { SetInt(key, 1); }
// The bounds 1..1 always hold for the value 1; going through Own is what adds the commit.
void PlayerPrefsHolder::SetOwnedFlag(const std::string& key) { Own(key, 1, 1, 1); }

// ---------------------------------------------------------------- currencies

int PlayerPrefsHolder::Cash() { return GetInt(PrefKeys::Cash, 50, 0, kMax); }
void PlayerPrefsHolder::SetCash(int v) {
    // Stored before the notice, so a listener that reads the balance sees the new one. The notice
    // carries the value read back, not v: SetCash(-20) stores 0 and announces 0.
    Own(PrefKeys::Cash, v, 0, kMax);
    if (OnCashUpdate().HasListeners()) OnCashUpdate().Invoke(Cash());
}
// Reads 50 until a balance has been saved, like cash; diamonds start at 0.
int PlayerPrefsHolder::Gold() { return GetInt(PrefKeys::Gold, 50, 0, kMax); }
void PlayerPrefsHolder::SetGold(int v) {
    Own(PrefKeys::Gold, v, 0, kMax);
    if (OnGoldUpdate().HasListeners()) OnGoldUpdate().Invoke(Gold());
}
int PlayerPrefsHolder::Diamond() { return GetInt(PrefKeys::Diamond, 0, 0, kMax); }
void PlayerPrefsHolder::SetDiamond(int v) {
    Own(PrefKeys::Diamond, v, 0, kMax);
    if (OnDiamondUpdate().HasListeners()) OnDiamondUpdate().Invoke(Diamond());
}
// The clamped add keeps a large reward from overflowing int. A negative amount takes cash away and
// ends at 0 at the lowest: 50 with -80 leaves 0.
void PlayerPrefsHolder::AddCash(int amount) { SetCash(engine::Mathf::AddClamped(Cash(), amount)); }

// ---------------------------------------------------------------- settings

float PlayerPrefsHolder::SoundVolume() { return GetFloat(PrefKeys::SoundVolume, 1.0f, 0.0f, 1.0f); }
void PlayerPrefsHolder::SetSoundVolume(float v) {
    // The store must come first, because UpdateListenerVolume reads both volumes back from it.
    SetFloat(PrefKeys::SoundVolume, v);
    SoundVolumeAction().Invoke(v);
    UpdateListenerVolume();
}
float PlayerPrefsHolder::MusicVolume() { return GetFloat(PrefKeys::MusicVolume, 0.5f, 0.0f, 1.0f); }
void PlayerPrefsHolder::SetMusicVolume(float v) {
    SetFloat(PrefKeys::MusicVolume, v);
    MusicVolumeAction().Invoke(v);
    UpdateListenerVolume();
}

// The listener is a mute switch, not a mixer: it goes to 0 only when both volumes are 0. With
// sound at 0 and music at 0.5 it stays at 1, and the separate levels travel through the volume
// notices.
void PlayerPrefsHolder::UpdateListenerVolume() {
    bool silent = MusicVolume() <= 0 && SoundVolume() <= 0;
    engine::AudioListener::SetVolume(silent ? 0.0f : 1.0f);
}

std::string PlayerPrefsHolder::GraphicQuality() { return GetString(PrefKeys::GraphicQuality, "Med"); }
void PlayerPrefsHolder::SetGraphicQuality(const std::string& v) { SetString(PrefKeys::GraphicQuality, v); }

bool PlayerPrefsHolder::IsTutorialPlayed() { return IsFlag(PrefKeys::Tutorial); }
void PlayerPrefsHolder::SetIsTutorialPlayed(bool v) {
    // False changes nothing, so a tutorial once marked as played stays played.
    if (v) SetFlag(PrefKeys::Tutorial);
}

// ---------------------------------------------------------------- modes and levels

int PlayerPrefsHolder::SelectedMode() { return GetInt(PrefKeys::SelectedMode, 0, 0, kMax); }
void PlayerPrefsHolder::SetSelectedMode(int v) { Own(PrefKeys::SelectedMode, v, 0, kMax); }
bool PlayerPrefsHolder::IsModeUnLocked(int modeIndex) {
    // The flag's key is the selected-mode key with the index appended, so the choice and the
    // unlock flags share a prefix but are separate entries.
    return IsFlag(PrefKeys::SelectedMode + std::to_string(modeIndex));
}
void PlayerPrefsHolder::SetModeUnLocked(int modeIndex) {
    SetOwnedFlag(PrefKeys::SelectedMode + std::to_string(modeIndex));
}

// Each mode keeps its own selected level, and changing SelectedMode switches which one the level
// methods read and write. Select the mode before calling them.
std::string PlayerPrefsHolder::LvlKey() {
    return PrefKeys::ModePrefix + std::to_string(SelectedMode()) + PrefKeys::SelectedLvlPart;
}
int PlayerPrefsHolder::SelectedLvl() { return GetInt(LvlKey(), 0, 0, kLastLvl); }
void PlayerPrefsHolder::SetSelectedLvl(int v) { Own(LvlKey(), v, 0, kLastLvl); }
// The level's index is appended to the current mode's level key, so the answer is for the selected
// mode only.
bool PlayerPrefsHolder::IsLvlUnLocked(int lvlIndex) { return IsFlag(LvlKey() + std::to_string(lvlIndex)); }
void PlayerPrefsHolder::SetLvlUnLocked(int lvlIndex) { SetOwnedFlag(LvlKey() + std::to_string(lvlIndex)); }

std::string PlayerPrefsHolder::UnlockedLvlsKey() {
    return PrefKeys::ModePrefix + std::to_string(SelectedMode()) + PrefKeys::UnlockedLvlsPart;
}
// At least 1, so the first level of a mode is open from the start.
int PlayerPrefsHolder::UnlockedLvls() { return GetInt(UnlockedLvlsKey(), 1, 1, GameConstants::LvlsPerMode); }
// Works on the selected mode's count of open levels and leaves the per-level flags of
// SetLvlUnLocked alone. A negative index is ignored.
void PlayerPrefsHolder::UnlockNextLvl(int completedLvlIndex) {
    if (completedLvlIndex < 0) return;
    // Adding 2 turns the finished index into a count that includes the next level: index 0 opens 2
    // levels, and index 4 gives 6, cut to 5. The max keeps replays from closing levels: finishing
    // index 0 with 4 open leaves 4.
    const int open =
        std::max(UnlockedLvls(), std::min(GameConstants::LvlsPerMode, engine::Mathf::AddClamped(completedLvlIndex, 2)));
    Own(UnlockedLvlsKey(), open, 1, GameConstants::LvlsPerMode);
}

// ---------------------------------------------------------------- maps and props

int PlayerPrefsHolder::SelectedMap() { return GetInt(PrefKeys::SelectedMap, 0, 0, kMax); }
void PlayerPrefsHolder::SetSelectedMap(int v) { Own(PrefKeys::SelectedMap, v, 0, kMax); }
// The text between the numbers keeps pairs apart: map 1 with prop 12 and map 11 with prop 2 get
// different keys. Saved unlocks are found by this exact text, so changing the format loses them.
std::string PlayerPrefsHolder::GetPropKey(int mapIndex, int propId) {
    return "Map" + std::to_string(mapIndex) + "_Prop_" + std::to_string(propId) + "_Unlocked";
}
bool PlayerPrefsHolder::IsPropUnlocked(int mapIndex, int propId) { return IsFlag(GetPropKey(mapIndex, propId)); }
void PlayerPrefsHolder::UnlockProp(int mapIndex, int propId) { SetOwnedFlag(GetPropKey(mapIndex, propId)); }

// ---------------------------------------------------------------- vehicles

int PlayerPrefsHolder::SelectedVehicle() { return GetInt(PrefKeys::SelectedVehicle, 0, 0, kMax); }
void PlayerPrefsHolder::SetSelectedVehicle(int v) { Own(PrefKeys::SelectedVehicle, v, 0, kMax); }
// Characters have no storage of their own: the character methods read and write the vehicle
// entries, so selecting or unlocking one does the same for the other.
int PlayerPrefsHolder::SelectedCharacter() { return SelectedVehicle(); }
void PlayerPrefsHolder::SetSelectedCharacter(int v) { SetSelectedVehicle(v); }
// Reads 1 until something is saved, though 0 may be stored.
int PlayerPrefsHolder::UnlockedVehicle() { return GetInt(PrefKeys::UnlockedVehicle, 1, 0, kMax); }
void PlayerPrefsHolder::SetUnlockedVehicle(int v) { Own(PrefKeys::UnlockedVehicle, v, 0, kMax); }
int PlayerPrefsHolder::UnlockedCharacter() { return UnlockedVehicle(); }
void PlayerPrefsHolder::SetUnlockedCharacter(int v) { SetUnlockedVehicle(v); }
bool PlayerPrefsHolder::IsvehicleUnLocked(int lvlIndex) {
    return IsFlag(PrefKeys::UnlockedVehicle + std::to_string(lvlIndex));
}
// Sets the flag for one index under the same key prefix; the number behind UnlockedVehicle is not
// changed.
void PlayerPrefsHolder::SetVehicleUnLocked(int lvlIndex) {
    SetOwnedFlag(PrefKeys::UnlockedVehicle + std::to_string(lvlIndex));
}
bool PlayerPrefsHolder::IsCharacterUnLocked(int index) { return IsvehicleUnLocked(index); }
void PlayerPrefsHolder::SetCharacterUnLocked(int index) { SetVehicleUnLocked(index); }
// The key starts with the selected character's index, so each character has its own rank and a new
// selection changes which one is read.
int PlayerPrefsHolder::PlayerRank() {
    return GetInt(std::to_string(SelectedCharacter()) + PrefKeys::RankSuffix, 0, 0, kMax);
}
void PlayerPrefsHolder::SetPlayerRank(int v) {
    Own(std::to_string(SelectedCharacter()) + PrefKeys::RankSuffix, v, 0, kMax);
}

// ---------------------------------------------------------------- counters

int PlayerPrefsHolder::GetAdCounter(const std::string& itemName) {
    return GetInt(PrefKeys::AdCountPrefix + itemName, 0, 0, kMax);
}
void PlayerPrefsHolder::SetAdCounter(const std::string& itemName, int countValue) {
    Own(PrefKeys::AdCountPrefix + itemName, countValue, 0, kMax);
}
// Returns the count read back after the save, so the caller gets the clamped result: a counter at
// the top stays there, and one taken below 0 reads 0.
int PlayerPrefsHolder::AddAdCounter(const std::string& itemName, int n) {
    SetAdCounter(itemName, engine::Mathf::AddClamped(GetAdCounter(itemName), n));
    return GetAdCounter(itemName);
}
// The item id is the whole key, with no prefix, so an id must not equal another saved key or the
// two would share one entry.
int PlayerPrefsHolder::GetInventoryItemUseCount(const std::string& itemId) { return GetInt(itemId, 0, 0, kMax); }
void PlayerPrefsHolder::SetInventoryItemUseCount(const std::string& itemId, int count) { Own(itemId, count, 0, kMax); }

bool PlayerPrefsHolder::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
