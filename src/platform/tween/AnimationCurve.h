// A response curve: keyframes (time, value, tangents) joined by cubic Hermite segments; before
// the first and after the last key the curve holds the end values. Two keys whose tangents are
// the slope between them give a straight line.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line through (t0, v0) and (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Smooth start and stop between the two points (flat tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // An empty curve gives 0.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
