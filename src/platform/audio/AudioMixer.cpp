/*
 * Keeps a fixed set of voice slots and renders them to stereo. Start fills the first free slot,
 * Mix adds each active voice into the output and moves its position on, and a slot is free again
 * once its active flag drops, through StopOwner or when Mix runs past the end of the samples.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

int AudioMixer::Start(const float* samples, std::size_t length, int clipRate, float volume, bool loop,
                      std::int64_t owner, bool main) {
    if (!samples || length == 0 || clipRate <= 0) return -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.active) continue;
        // The step is clip samples per output frame, so a 22050 Hz clip on a 48000 Hz output moves
        // about 0.46 samples a frame and keeps its pitch.
        v = Voice{samples, length, 0.0, static_cast<double>(clipRate) / rate_, std::clamp(volume, 0.0f, 1.0f), loop,
                  true,    owner,  main};
        return i;
    }
    return -1;
}

void AudioMixer::StopOwner(std::int64_t owner, bool mainOnly) {
    for (Voice& v : voices_)
        if (v.active && v.owner == owner && (!mainOnly || v.main)) v.active = false;
}

int AudioMixer::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioMixer::Mix(float* out, int frames, float listenerVolume) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    const float listener = std::clamp(listenerVolume, 0.0f, 1.0f);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const float gain = v.volume * listener;
        const auto len = static_cast<double>(v.length);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= len) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // Subtracting the length instead of setting zero keeps the fraction: position
                // 100.3 in a clip of 100 samples goes on at 0.3, without a jump in time.
                v.position -= len;
            }
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // The last sample has no right neighbour: a loop blends towards sample 0, and a single
            // play repeats the last one, so nothing past the array is read.
            const std::size_t next = i + 1 < v.length ? i + 1 : (v.loop ? 0 : i);
            const float s = (v.samples[i] + (v.samples[next] - v.samples[i]) * frac) * gain;
            out[f * 2] += s;
            out[f * 2 + 1] += s;
            v.position += v.step;
        }
        // Frees a voice that ended exactly with this buffer, so its slot is open before the next
        // Mix.
        if (v.active && !v.loop && v.position >= len) v.active = false;
    }
    // Clipped only after all voices are summed, as two voices at 0.7 add up to 1.4.
    for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

}  // namespace engine
