// A sound asset: a name, a length in seconds and, optionally, mono samples (-1..1) that the
// desktop front-end can play. Clips are shared and never change once made.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip known only by name and length (seconds, at least 0).
    static std::shared_ptr<const AudioClip> Create(std::string name, float lengthSeconds);
    // A clip from samples; its length is samples / frequency (Hz, above 0).
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int frequency);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    AudioClip() = default;
    std::string name_;
    float length_ = 0;
    int frequency_ = 0;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
