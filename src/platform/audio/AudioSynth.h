// Tiny sound synthesis for clips made in code: tones, sweeps and noise bursts shaped by an
// attack/decay envelope. Deterministic: the same recipe gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

struct SynthVoice {
    enum class Wave { Sine, Square, Triangle, Noise };
    Wave wave = Wave::Sine;
    float startHz = 440.0f;  // pitch at the start of the voice
    float endHz = 440.0f;    // pitch at its end (linear sweep)
    float seconds = 0.2f;    // length of the voice
    float delay = 0.0f;      // seconds of silence before it starts
    float gain = 0.5f;       // peak amplitude, 0..1
    float attack = 0.005f;   // seconds to reach the peak
    float decay = 0.15f;     // seconds of exponential fall-off after the peak (time constant)
};

namespace AudioSynth {
inline constexpr int kSampleRate = 22050;  // Hz; plenty for effects and small to hold
// Mixes the voices (clipped to -1..1). `seed` drives the noise.
AudioClipPtr Make(std::string name, const std::vector<SynthVoice>& voices, std::uint32_t seed = 1);
}  // namespace AudioSynth

}  // namespace engine
