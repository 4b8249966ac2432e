// Every key of the preference store, in one place, below every layer that reads or writes one.
// Keys that carry a number are composed by the functions of PlayerPrefsHolder (decimal, no
// leading zeros).
#pragma once

namespace PrefKeys {
// Read and written through PlayerPrefsHolder.
inline constexpr const char* Cash = "Cash";                  // int, default 50
inline constexpr const char* Gold = "Gold";                  // int, default 50
inline constexpr const char* Diamond = "Diamond";            // int, default 0
inline constexpr const char* SoundVolume = "soundVolume";    // float 0..1, default 1.0
inline constexpr const char* MusicVolume = "musicVolume";    // float 0..0.7, default 0.5
inline constexpr const char* GraphicQuality = "CarControl";  // string "Low"/"Med"/"High", default "Med"
inline constexpr const char* Tutorial = "tutorial";          // flag
inline constexpr const char* SelectedMode = "selectedMode";  // int; + mode index: flag
inline constexpr const char* ModePrefix = "mode";            // "mode" m "selectedLvl" ...
inline constexpr const char* SelectedLvlPart = "selectedLvl";
inline constexpr const char* UnlockedLvlsPart = "unlockedLvls";    // "mode" m "unlockedLvls": int, default 1
inline constexpr const char* SelectedMap = "selectedMap";          // int, default 0
inline constexpr const char* SelectedVehicle = "SelectedVehicle";  // int, default 0
inline constexpr const char* UnlockedVehicle = "UnlockedVehicle";  // int, default 1; + index: flag
inline constexpr const char* RankSuffix = "rank";                  // vehicle index + "rank": int, default 0
inline constexpr const char* AdCountPrefix = "adCount";            // + item name: int, default 0

// Written straight into the store by the ad and analytics code.
inline constexpr const char* InterstitialAdsCount = "InterstitialAdsCount";     // int, default 0
inline constexpr const char* RewardedAdsCount = "RewardedAdsCount";             // int, default 0
inline constexpr const char* RewardedAdPlacement = "RewardedAdPlacement";       // string, default "default"
inline constexpr const char* Mission = "Mission";                               // int, default 0
inline constexpr const char* UserTypeString = "GlobalConstant.UserTypeString";  // string, no default
inline constexpr const char* AttributionSource = "AttributionSource";           // string, no default
inline constexpr const char* RemoveAdsPurchased = "RemoveAdsPurchased";         // flag
inline constexpr const char* RemoveAllAdsPurchased = "RemoveAllAdsPurchased";   // flag
}  // namespace PrefKeys
