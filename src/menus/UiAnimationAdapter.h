// One entrance animation of a menu panel: a ready-made tween restarted `delayToPlay` seconds
// of real time after the animation before it.
#pragma once

#include "platform/core/Object.h"
#include "platform/tween/TweenAnimation.h"

struct UiAnimationAdapter {
    float delayToPlay = 0;                                   // seconds of real time
    engine::Ref<engine::TweenAnimation> animationComponent;  // may be absent
};
