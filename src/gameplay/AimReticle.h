// The aim mark at the screen's centre, where the grab ray goes: a small ring while nothing the
// hand can take is aimed at, and larger in the grab colour while something is (the grab
// button shows then). It shows only while the player is on foot with an empty hand, since
// that is when aiming picks what the grab button acts on.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Image;
}  // namespace engine

class AimReticle : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> mark;              // the ring; its size changes with the aim
    engine::Color idle{1, 1, 1, 0.55f};           // nothing in reach aimed at
    engine::Color onTarget{0.3f, 0.9f, 0.4f, 1};  // an object the grab button would take
    float idleSize = 26;                          // canvas units
    float onTargetSize = 46;                      // canvas units

    bool onTargetNow() const { return onTarget_; }

protected:
    void LateUpdate() override;

private:
    bool onTarget_ = false;
    bool shown_ = true;
};
