// Keeps an AudioMixer playing what the engine's audio sources play: each new Play or one-shot
// starts a voice at the source's volume (a one-shot at its scaled volume), a source that stops,
// is switched off or destroyed silences its voices, volume and mute changes follow, and the
// listener's volume and pause apply to the whole mix. Sync() runs on the engine's thread once a
// frame, with the audio device locked; it holds the clips of playing voices so their samples
// stay valid.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource;

class AudioPlayback {
public:
    explicit AudioPlayback(AudioMixer& mixer) : mixer_(mixer) {}
    void Sync();
    // What Mix() should be given as the listener volume (0 while the listener is paused).
    float listenerVolume() const { return listenerVolume_; }

private:
    struct Tracked {
        Ref<AudioSource> source;
        std::size_t seenPlays = 0;
        bool seen = false;  // touched in this Sync
    };
    AudioMixer& mixer_;
    std::unordered_map<std::int64_t, Tracked> sources_;
    std::array<AudioClipPtr, AudioMixer::kMaxVoices> held_{};
    std::array<float, AudioMixer::kMaxVoices> baseVolume_{};  // a voice's volume before mute
    float listenerVolume_ = 1;
};

}  // namespace engine
