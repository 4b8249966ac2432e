// The settings panel: the sound on/off toggle (two faces), the sound and music sliders and the
// graphics quality choice. The sliders' value-change notices are bound to SetGameSoundVolume and
// SetGameMusicVolume in the scene.
#pragma once

#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Slider.h"

class GameSettingsHandler : public engine::MonoBehaviour {
public:
    // The registered panel, else the first found among the loaded objects.
    static GameSettingsHandler* Instance();

    engine::Ref<engine::GameObject> soundOnBtn, soundOffBtn;
    engine::Ref<engine::Slider> soundVolumeSlider, musicVolumeSlider;
    std::array<engine::Ref<engine::GameObject>, 3> graphicsSelectedObj;  // marks: Low, Med, High

    // "Low", "Med" or "High": marks, saved choice and platform level (0 on small-memory devices).
    void SetGameQuality(const std::string& quality);
    void GameSoundToggle();
    void SetGameSoundVolume(engine::Slider* slider);
    void SetGameMusicVolume(engine::Slider* slider);

    bool soundToggleOn() const { return _soundToggleOn; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowToggleFace(bool on);
    static inline engine::StaticHandle<GameSettingsHandler> _instance;
    bool _soundToggleOn = false;
};
