// A ready-made tween placed on an object in a scene (menu panels, doors): one property from a
// start to an end value, built when the object starts and played at once when autoPlay is set.
// The tween is kept after it completes, so DORestart can run it again.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiEvent.h"

namespace engine {

enum class TweenProperty { LocalPosition, LocalRotation, LocalScale, Float };

class TweenAnimation : public MonoBehaviour {
public:
    TweenProperty property = TweenProperty::LocalPosition;
    Vector3 from;                            // local position, Euler degrees or scale at the start
    Vector3 to;                              // ... at the end
    float fromValue = 0.0f;                  // Float: start value
    float toValue = 1.0f;                    // Float: end value
    std::function<void(float)> floatSetter;  // Float: where the value goes
    float duration = 1.0f;                   // seconds per loop
    float delay = 0.0f;                      // seconds before it begins
    Ease ease = kDefaultEase;
    int loops = 1;  // -1 for ever
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool ignoreTimeScale = false;  // true: real time; false: game time
    UiEvent<> onComplete;

    // From the start value, playing (builds the tween if the object has not started yet).
    void DORestart();
    // To the start value, paused.
    void DORewind();
    void DOPause();
    void DOPlay();
    void DOKill();
    const TweenPtr& tween() const { return tween_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool Build();
    void ApplyProgress(float p);
    TweenPtr tween_;
};

}  // namespace engine
