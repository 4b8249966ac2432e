// The sound actually heard: a fixed set of voices (clip samples, position, volume, loop) mixed
// into interleaved stereo frames. Mix() is what an audio device's callback runs, so it never
// allocates, locks or logs; whoever changes the voices from another thread holds the device's
// lock while doing so.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;
    struct Voice {
        const float* samples = nullptr;  // mono, -1..1; owned elsewhere while the voice is active
        std::size_t length = 0;          // samples
        double position = 0;             // in samples of the clip
        double step = 1;                 // clip samples per output frame (clip rate / output rate)
        float volume = 1;                // 0..1
        bool loop = false;
        bool active = false;
        std::int64_t owner = 0;  // who started it (a source's instance id)
        bool main = false;       // the owner's main clip (not a one-shot)
    };

    explicit AudioMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 48000) {}
    int outputRate() const { return rate_; }

    // Starts a voice in the first free slot; -1 when every slot is busy (the sound is dropped).
    int Start(const float* samples, std::size_t length, int clipRate, float volume, bool loop, std::int64_t owner,
              bool main);
    // Ends the owner's voices (only its main one when `mainOnly`).
    void StopOwner(std::int64_t owner, bool mainOnly = false);
    std::array<Voice, kMaxVoices>& voices() { return voices_; }
    const std::array<Voice, kMaxVoices>& voices() const { return voices_; }
    int activeVoices() const;

    // Overwrites `out` (frames x 2 floats, left and right) with every active voice at its volume
    // times `listenerVolume`, clipped to -1..1; a voice that runs out of samples ends (a looping
    // one starts over). Samples between two of the clip's are interpolated linearly.
    void Mix(float* out, int frames, float listenerVolume);

private:
    int rate_;
    std::array<Voice, kMaxVoices> voices_{};
};

}  // namespace engine
