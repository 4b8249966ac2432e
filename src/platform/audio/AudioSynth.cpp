/*
 * Renders a list of voice recipes into one mono clip. Make first sizes the buffer to the latest
 * voice end, then adds each voice sample by sample as waveform times envelope times gain, and
 * finally clips the sum and hands the buffer to AudioClip.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

AudioClipPtr AudioSynth::Make(std::string name, const std::vector<SynthVoice>& voices, std::uint32_t seed) {
    float total = 0;
    // Voices overlap rather than queue: one of 0.25 s at once and one of 0.5 s after a 0.5 s delay
    // make 1 s, or 22050 samples. Negative times count as 0.
    for (auto& v : voices) total = std::max(total, std::max(0.0f, v.delay) + std::max(0.0f, v.seconds));
    std::vector<float> out(static_cast<std::size_t>(total * kSampleRate), 0.0f);
    // Xorshift never leaves state 0, which would turn noise into a constant, so seed 0 becomes 1.
    // The state runs on from voice to voice, so the order of noise voices affects the samples.
    std::uint32_t rng = seed ? seed : 1;
    for (auto& v : voices) {
        auto first = static_cast<std::size_t>(std::max(0.0f, v.delay) * kSampleRate);
        auto count = static_cast<std::size_t>(std::max(0.0f, v.seconds) * kSampleRate);
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float k = v.seconds > 0 ? t / v.seconds : 0.0f;
            float hz = v.startHz + (v.endHz - v.startHz) * k;
            // Phase is counted in cycles and summed step by step, so the wave stays continuous
            // while the pitch sweeps. At 441 Hz each sample adds 0.02, a period of 50 samples.
            phase += hz / kSampleRate;
            phase -= std::floor(phase);
            float s = 0;
            switch (v.wave) {
                case SynthVoice::Wave::Sine:
                    s = std::sin(2.0f * Mathf::PI * static_cast<float>(phase));
                    break;
                case SynthVoice::Wave::Square:
                    s = phase < 0.5 ? 1.0f : -1.0f;
                    break;
                case SynthVoice::Wave::Triangle:
                    // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, then it climbs back.
                    s = 4.0f * std::fabs(static_cast<float>(phase) - 0.5f) - 1.0f;
                    break;
                case SynthVoice::Wave::Noise:
                    rng ^= rng << 13;  // xorshift32
                    rng ^= rng >> 17;
                    rng ^= rng << 5;
                    s = static_cast<float>(rng) / 2147483648.0f - 1.0f;
                    break;
            }
            // Linear rise, then exponential fall: with attack 0.005 and decay 0.15, the level at
            // 0.155 s is about 0.37 of the peak. A decay of 0 holds the peak.
            float env = t < v.attack ? (v.attack > 0 ? t / v.attack : 1.0f)
                                     : (v.decay > 0 ? std::exp(-(t - v.attack) / v.decay) : 1.0f);
            out[first + i] += s * env * v.gain;
        }
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return AudioClip::Create(std::move(name), std::move(out), kSampleRate);
}

}  // namespace engine
