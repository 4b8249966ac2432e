// A thumb stick drawn on the screen: pressing inside its rectangle and dragging gives a
// direction, -1..1 on each axis from the rectangle's centre to its edge (longer pulls are cut
// to length 1); releasing it recentres. The knob is the child object named "Knob", moved to
// follow the thumb. Whoever reads the input (the desktop front-end) adds value() to the player's
// movement.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class OnScreenStick final : public Behaviour,
                            public IPointerDownHandler,
                            public IDragHandler,
                            public IPointerUpHandler {
public:
    Vector2 value() const { return value_; }
    void OnPointerDown(PointerEventData& eventData) override { OnDrag(eventData); }
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

private:
    void MoveKnob();
    Vector2 value_;
};

}  // namespace engine
