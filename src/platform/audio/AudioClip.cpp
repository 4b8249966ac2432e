/*
 * Builds clips through two factories that answer bad numbers with an error line and a zero-length
 * clip instead of failing.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/core/Debug.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    // The constructor is private, so std::make_shared could not call it.
    auto c = std::shared_ptr<AudioClip>(new AudioClip());
    // The negated test also catches NaN.
    if (!(lengthSeconds >= 0) || std::isinf(lengthSeconds)) {
        Debug::LogError("AudioClip '" + name + "': length must be a finite number of seconds >= 0; 0 is used");
        lengthSeconds = 0;
    }
    c->name_ = std::move(name);
    c->length_ = lengthSeconds;
    return c;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    if (frequency <= 0) {
        Debug::LogError("AudioClip '" + name + "': frequency must be above 0 Hz; the clip is silent and empty");
        return Create(std::move(name), 0.0f);
    }
    auto c = std::shared_ptr<AudioClip>(new AudioClip());
    c->name_ = std::move(name);
    c->frequency_ = frequency;
    // 22050 samples at 44100 Hz give 0.5 seconds. Must come before the move below, which empties
    // `samples`.
    c->length_ = static_cast<float>(samples.size()) / static_cast<float>(frequency);
    c->samples_ = std::move(samples);
    return c;
}

}  // namespace engine
