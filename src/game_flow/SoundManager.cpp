#include "game_flow/SoundManager.h"

#include "game_flow/PlayerPrefsHolder.h"
#include "platform/audio/AudioListener.h"

SoundManager* SoundManager::Instance() { return _instance.Get(); }

void SoundManager::Awake() { _instance.Register(this); }
void SoundManager::OnDestroy() { _instance.Unregister(this); }

void SoundManager::OnEnable() {
    PlayerPrefsHolder::MusicVolumeAction().AddListener(this, &SoundManager::SetMusicAudioSourceVolume);
    PlayerPrefsHolder::SoundVolumeAction().AddListener(this, &SoundManager::SetSoundAudioSourceVolume);
}

void SoundManager::OnDisable() {
    PlayerPrefsHolder::MusicVolumeAction().RemoveListener(this, &SoundManager::SetMusicAudioSourceVolume);
    PlayerPrefsHolder::SoundVolumeAction().RemoveListener(this, &SoundManager::SetSoundAudioSourceVolume);
}

void SoundManager::Start() {
    const float sound = PlayerPrefsHolder::SoundVolume();
    const float music = PlayerPrefsHolder::MusicVolume();
    // The same rule as the volume setters: silent only when both are off. (Scaling the listener
    // by the effects volume would mute the music of a player who only turned effects off.)
    engine::AudioListener::SetVolume(sound <= 0 && music <= 0 ? 0.0f : 1.0f);
    SetSoundAudioSourceVolume(sound);
    SetMusicAudioSourceVolume(music);
    PlayGameBgMusic();
}

void SoundManager::PlayGameBgMusic() {
    const float music = PlayerPrefsHolder::MusicVolume();
    if (!gameBgMusic || music <= 0) return;
    gameBgMusic->clip = gameBgClip;
    gameBgMusic->SetVolume(music);
    gameBgMusic->Play();
}

void SoundManager::SetSoundAudioSourceVolume(float volume) {
    if (sfxSoundSource) sfxSoundSource->SetVolume(volume);
}

void SoundManager::SetMusicAudioSourceVolume(float volume) {
    if (gameBgMusic) gameBgMusic->SetVolume(volume);
}

void SoundManager::PlayBtnClick() {
    SoundManager* m = Instance();
    if (!m || PlayerPrefsHolder::SoundVolume() <= 0 || !m->sfxSoundSource) return;
    m->sfxSoundSource->PlayOneShot(m->clickAudioClip);
}

void SoundManager::PlaySfxClipSound(const engine::AudioClipPtr& clip, bool stopOther) {
    SoundManager* m = Instance();
    if (!m || PlayerPrefsHolder::SoundVolume() <= 0 || !m->sfxSoundSource) return;
    engine::AudioSource& src = *m->sfxSoundSource;
    if (src.isPlaying()) {
        if (!stopOther) return;
        src.Stop();
    }
    src.PlayOneShot(clip);
}

void SoundManager::PlayAlertSprintSound(bool v) {
    SoundManager* m = Instance();
    if (!m) return;
    // The stop is honoured whatever the music volume: a player who turns the music off while
    // the alert loops would otherwise hear the alert for the rest of the scene.
    if (!v) {
        if (m->playerAlertSprintSound) m->playerAlertSprintSound->SetEnabled(false);
        if (m->gameBgMusic) m->gameBgMusic->SetVolume(PlayerPrefsHolder::MusicVolume());
        return;
    }
    if (PlayerPrefsHolder::MusicVolume() <= 0) return;
    if (!m->gameBgMusic || !m->playerAlertSprintSound) return;
    m->gameBgMusic->SetVolume(0.1f);
    engine::AudioSource& alert = *m->playerAlertSprintSound;
    alert.SetEnabled(true);
    if (!alert.isPlaying()) alert.Play();
}
