/*
 * Connects the settings controls with the saved preferences. Start applies the saved quality and
 * loads the saved volumes into the sliders and the toggle; afterwards each handler writes the
 * player's choice back through PlayerPrefsHolder. The toggle also sets the listener volume, and
 * the quality choice also sets the platform's level.
 */
#include "game_flow/GameSettingsHandler.h"

#include "game_flow/PlayerPrefsHolder.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/SystemInfo.h"
#include "platform/audio/AudioListener.h"

namespace {
constexpr int kSmallMemoryMB = 4095;  // at or below this the lowest quality level is applied
}

GameSettingsHandler* GameSettingsHandler::Instance() { return _instance.GetOrFind(); }

void GameSettingsHandler::Awake() { _instance.Register(this); }
void GameSettingsHandler::OnDestroy() { _instance.Unregister(this); }

void GameSettingsHandler::Start() {
    SetGameQuality(PlayerPrefsHolder::GraphicQuality());
    if (soundVolumeSlider) {
        // The range is set before the value, so that the saved volume is placed on the right
        // scale.
        soundVolumeSlider->SetMinValue(0);
        soundVolumeSlider->SetMaxValue(1);
        soundVolumeSlider->SetValue(PlayerPrefsHolder::SoundVolume());
    }
    if (musicVolumeSlider) {
        musicVolumeSlider->SetMinValue(0);
        musicVolumeSlider->SetMaxValue(0.7f);
        musicVolumeSlider->SetValue(PlayerPrefsHolder::MusicVolume());
    }
    // The toggle shows what is saved and saves nothing: pressing it at every visit would turn
    // the sound back on for a player who had turned it off.
    _soundToggleOn = PlayerPrefsHolder::SoundVolume() > 0 || PlayerPrefsHolder::MusicVolume() > 0;
    ShowToggleFace(_soundToggleOn);
}

void GameSettingsHandler::ShowToggleFace(bool on) {
    if (soundOnBtn) soundOnBtn->SetActive(on);
    if (soundOffBtn) soundOffBtn->SetActive(!on);
}

// Switching back on sets fixed volumes and does not recall the earlier ones: from sound 0.3 and
// music 0.2, two presses end at 1.0 and 0.5.
void GameSettingsHandler::GameSoundToggle() {
    const bool wasOn = _soundToggleOn;
    _soundToggleOn = !_soundToggleOn;
    ShowToggleFace(_soundToggleOn);
    if (wasOn) {
        PlayerPrefsHolder::SetSoundVolume(0);
        PlayerPrefsHolder::SetMusicVolume(0);
        engine::AudioListener::SetVolume(0);
    } else {
        PlayerPrefsHolder::SetSoundVolume(1.0f);
        PlayerPrefsHolder::SetMusicVolume(0.5f);
        engine::AudioListener::SetVolume(PlayerPrefsHolder::SoundVolume());
    }
}

void GameSettingsHandler::SetGameSoundVolume(engine::Slider* slider) {
    if (slider) PlayerPrefsHolder::SetSoundVolume(slider->value());
}

void GameSettingsHandler::SetGameMusicVolume(engine::Slider* slider) {
    if (slider) PlayerPrefsHolder::SetMusicVolume(slider->value());
}

void GameSettingsHandler::SetGameQuality(const std::string& quality) {
    static constexpr const char* kNames[3] = {"Low", "Med", "High"};
    // "Low", "Med" and "High" give levels 1, 2 and 3. Any other name keeps level 1 and leaves the
    // marks as they were.
    int level = 1;
    for (int i = 0; i < 3; ++i)
        if (quality == kNames[i]) {
            level = i + 1;
            for (int j = 0; j < 3; ++j)
                if (graphicsSelectedObj[j]) graphicsSelectedObj[j]->SetActive(j == i);
        }
    PlayerPrefsHolder::SetGraphicQuality(quality);
    // Comes after the marks and the saving, so the player's choice is kept and shown even where
    // memory overrules it: "High" gives level 3 with 4096 MB but 0 with 4095 MB.
    if (engine::SystemInfo::systemMemorySize() <= kSmallMemoryMB) level = 0;
    engine::QualitySettings::SetQualityLevel(level);
}
