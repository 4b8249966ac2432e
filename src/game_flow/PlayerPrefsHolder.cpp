#include "game_flow/PlayerPrefsHolder.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "services/PrefKeys.h"

using engine::PlayerPrefs::GetFloat;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;
using engine::PlayerPrefs::SetFloat;
using engine::PlayerPrefs::SetInt;
using engine::PlayerPrefs::SetString;

PlayerPrefsHolder* PlayerPrefsHolder::Instance() { return _instance.GetOrCreate("PlayerPrefsHolder"); }

void PlayerPrefsHolder::Awake() {
    _instance.RegisterNewestWins(this);
    engine::DontDestroyOnLoad(&gameObject());
}

void PlayerPrefsHolder::OnDestroy() { _instance.Unregister(this); }

// ---------------------------------------------------------------- flags

bool PlayerPrefsHolder::IsFlag(const std::string& key) { return GetInt(key, 0) == 1; }
void PlayerPrefsHolder::SetFlag(const std::string& key) { SetInt(key, 1); }

// ---------------------------------------------------------------- currencies

int PlayerPrefsHolder::Cash() { return GetInt(PrefKeys::Cash, 50); }
void PlayerPrefsHolder::SetCash(int v) {
    SetInt(PrefKeys::Cash, v);
    if (OnCashUpdate.HasListeners()) OnCashUpdate.Invoke(Cash());
}
int PlayerPrefsHolder::Gold() { return GetInt(PrefKeys::Gold, 50); }
void PlayerPrefsHolder::SetGold(int v) {
    SetInt(PrefKeys::Gold, v);
    if (OnGoldUpdate.HasListeners()) OnGoldUpdate.Invoke(Gold());
}
int PlayerPrefsHolder::Diamond() { return GetInt(PrefKeys::Diamond, 0); }
void PlayerPrefsHolder::SetDiamond(int v) {
    SetInt(PrefKeys::Diamond, v);
    if (OnDiamondUpdate.HasListeners()) OnDiamondUpdate.Invoke(Diamond());
}

// ---------------------------------------------------------------- settings

float PlayerPrefsHolder::SoundVolume() { return GetFloat(PrefKeys::SoundVolume, 1.0f); }
void PlayerPrefsHolder::SetSoundVolume(float v) {
    SetFloat(PrefKeys::SoundVolume, v);
    SoundVolumeAction.Invoke(v);
    UpdateListenerVolume();
}
float PlayerPrefsHolder::MusicVolume() { return GetFloat(PrefKeys::MusicVolume, 0.5f); }
void PlayerPrefsHolder::SetMusicVolume(float v) {
    SetFloat(PrefKeys::MusicVolume, v);
    MusicVolumeAction.Invoke(v);
    UpdateListenerVolume();
}

void PlayerPrefsHolder::UpdateListenerVolume() {
    bool silent = MusicVolume() <= 0 && SoundVolume() <= 0;
    engine::AudioListener::SetVolume(silent ? 0.0f : 1.0f);
}

std::string PlayerPrefsHolder::GraphicQuality() { return GetString(PrefKeys::GraphicQuality, "Med"); }
void PlayerPrefsHolder::SetGraphicQuality(const std::string& v) { SetString(PrefKeys::GraphicQuality, v); }

bool PlayerPrefsHolder::IsTutorialPlayed() { return IsFlag(PrefKeys::Tutorial); }
void PlayerPrefsHolder::SetIsTutorialPlayed(bool v) {
    if (v) SetFlag(PrefKeys::Tutorial);
}

// ---------------------------------------------------------------- modes and levels

int PlayerPrefsHolder::SelectedMode() { return GetInt(PrefKeys::SelectedMode, 0); }
void PlayerPrefsHolder::SetSelectedMode(int v) { SetInt(PrefKeys::SelectedMode, v); }
bool PlayerPrefsHolder::IsModeUnLocked(int modeIndex) {
    return IsFlag(PrefKeys::SelectedMode + std::to_string(modeIndex));
}
void PlayerPrefsHolder::SetModeUnLocked(int modeIndex) { SetFlag(PrefKeys::SelectedMode + std::to_string(modeIndex)); }

std::string PlayerPrefsHolder::LvlKey() {
    return PrefKeys::ModePrefix + std::to_string(SelectedMode()) + PrefKeys::SelectedLvlPart;
}
int PlayerPrefsHolder::SelectedLvl() { return GetInt(LvlKey(), 0); }
void PlayerPrefsHolder::SetSelectedLvl(int v) { SetInt(LvlKey(), v); }
bool PlayerPrefsHolder::IsLvlUnLocked(int lvlIndex) { return IsFlag(LvlKey() + std::to_string(lvlIndex)); }
void PlayerPrefsHolder::SetLvlUnLocked(int lvlIndex) { SetFlag(LvlKey() + std::to_string(lvlIndex)); }

int PlayerPrefsHolder::UnlockedLvls() {
    return GetInt(PrefKeys::ModePrefix + std::to_string(SelectedMode()) + PrefKeys::UnlockedLvlsPart, 1);
}
void PlayerPrefsHolder::UnlockNextLvl(int completedLvlIndex) {
    if (completedLvlIndex < 0) return;
    int open = std::max(UnlockedLvls(), completedLvlIndex + 2);
    SetInt(PrefKeys::ModePrefix + std::to_string(SelectedMode()) + PrefKeys::UnlockedLvlsPart, open);
}

// ---------------------------------------------------------------- maps and props

int PlayerPrefsHolder::SelectedMap() { return GetInt(PrefKeys::SelectedMap, 0); }
void PlayerPrefsHolder::SetSelectedMap(int v) { SetInt(PrefKeys::SelectedMap, v); }
std::string PlayerPrefsHolder::GetPropKey(int mapIndex, int propId) {
    return "Map" + std::to_string(mapIndex) + "_Prop_" + std::to_string(propId) + "_Unlocked";
}
bool PlayerPrefsHolder::IsPropUnlocked(int mapIndex, int propId) { return IsFlag(GetPropKey(mapIndex, propId)); }
void PlayerPrefsHolder::UnlockProp(int mapIndex, int propId) {
    SetFlag(GetPropKey(mapIndex, propId));
    engine::PlayerPrefs::Save();
}

// ---------------------------------------------------------------- vehicles

int PlayerPrefsHolder::SelectedVehicle() { return GetInt(PrefKeys::SelectedVehicle, 0); }
void PlayerPrefsHolder::SetSelectedVehicle(int v) { SetInt(PrefKeys::SelectedVehicle, v); }
int PlayerPrefsHolder::SelectedCharacter() { return SelectedVehicle(); }
void PlayerPrefsHolder::SetSelectedCharacter(int v) { SetSelectedVehicle(v); }
int PlayerPrefsHolder::UnlockedVehicle() { return GetInt(PrefKeys::UnlockedVehicle, 1); }
void PlayerPrefsHolder::SetUnlockedVehicle(int v) { SetInt(PrefKeys::UnlockedVehicle, v); }
int PlayerPrefsHolder::UnlockedCharacter() { return UnlockedVehicle(); }
void PlayerPrefsHolder::SetUnlockedCharacter(int v) { SetUnlockedVehicle(v); }
bool PlayerPrefsHolder::IsvehicleUnLocked(int lvlIndex) {
    return IsFlag(PrefKeys::UnlockedVehicle + std::to_string(lvlIndex));
}
void PlayerPrefsHolder::SetVehicleUnLocked(int lvlIndex) {
    SetFlag(PrefKeys::UnlockedVehicle + std::to_string(lvlIndex));
}
bool PlayerPrefsHolder::IsCharacterUnLocked(int index) { return IsvehicleUnLocked(index); }
void PlayerPrefsHolder::SetCharacterUnLocked(int index) { SetVehicleUnLocked(index); }
int PlayerPrefsHolder::PlayerRank() { return GetInt(std::to_string(SelectedCharacter()) + PrefKeys::RankSuffix, 0); }
void PlayerPrefsHolder::SetPlayerRank(int v) { SetInt(std::to_string(SelectedCharacter()) + PrefKeys::RankSuffix, v); }

// ---------------------------------------------------------------- counters

int PlayerPrefsHolder::GetAdCounter(const std::string& itemName) {
    return GetInt(PrefKeys::AdCountPrefix + itemName, 0);
}
void PlayerPrefsHolder::SetAdCounter(const std::string& itemName, int countValue) {
    SetInt(PrefKeys::AdCountPrefix + itemName, countValue);
}
int PlayerPrefsHolder::GetInventoryItemUseCount(const std::string& itemId) { return GetInt(itemId, 0); }
void PlayerPrefsHolder::SetInventoryItemUseCount(const std::string& itemId, int count) { SetInt(itemId, count); }

bool PlayerPrefsHolder::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
