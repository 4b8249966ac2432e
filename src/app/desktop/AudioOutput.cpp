/*
 * Opens a stereo float SDL device and has its callback pull mixed sound from the engine's mixer on
 * SDL's audio thread. The engine's thread updates the voices through Sync, which shares the mixer
 * and the listener volume with that callback under the device lock. If the device cannot open,
 * device_ stays 0 and the other calls do nothing.
 */
#include "app/desktop/AudioOutput.h"

#include <string>

#include "platform/core/Debug.h"

namespace app {

AudioOutput::AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarning(std::string("Desktop: no audio (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // The mixer is made before the device can call back into it.
    mixer_ = std::make_unique<engine::AudioMixer>(want.freq);
    playback_ = std::make_unique<engine::AudioPlayback>(*mixer_);
    // Only the rate may differ from the request, so the callback can count on stereo floats. The
    // device opens paused: no callback runs before the unpause below.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        engine::Debug::LogWarning(std::string("Desktop: no audio device (") + SDL_GetError() +
                                  "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (have.freq != want.freq) {
        mixer_ = std::make_unique<engine::AudioMixer>(have.freq);
        playback_ = std::make_unique<engine::AudioPlayback>(*mixer_);
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    // Closing comes first: it ends the callbacks before the mixer they read is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Sync() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    playback_->Sync();
    listener_ = playback_->listenerVolume();
    SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    // A frame is two 4-byte floats, so 8192 bytes make 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    out->mixer_->Mix(reinterpret_cast<float*>(stream), frames, out->listener_);
}

}  // namespace app
