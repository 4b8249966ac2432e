// The scene's sound player: one music source and one effects source following the saved
// volumes, the button click, one-shot effects, and the alert that ducks the music.
// The static operations act on the registered player and do nothing without one.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"

class SoundManager : public engine::MonoBehaviour {
public:
    static SoundManager* Instance();

    engine::Ref<engine::AudioSource> gameBgMusic;             // music
    engine::Ref<engine::AudioSource> playerAlertSprintSound;  // looping alert, switched on and off
    engine::AudioClipPtr gameBgClip;
    engine::Ref<engine::AudioSource> sfxSoundSource;  // effects
    engine::AudioClipPtr clickAudioClip;

    // The click, once, on the effects source (over whatever plays there); only with sound on.
    static void PlayBtnClick();
    // Only with sound on. When the effects source is busy: cut it off if stopOther, else play
    // nothing.
    static void PlaySfxClipSound(const engine::AudioClipPtr& clip, bool stopOther);
    // true (only with music on) ducks the music to 0.1 and starts the alert; false stops the
    // alert and gives the music back its saved volume.
    static void PlayAlertSprintSound(bool v);

    // Starts the music when its saved volume is above 0; the only place music starts.
    void PlayGameBgMusic();
    void SetSoundAudioSourceVolume(float volume);
    void SetMusicAudioSourceVolume(float volume);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::StaticHandle<SoundManager> _instance;
};
