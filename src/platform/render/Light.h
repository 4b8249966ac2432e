// A point light as data: a colour and strength that fade to nothing at `range` metres from the
// object. With an area set, it lights only what lies inside that world-space box, so a room's
// lamp does not shine through its walls onto the next room's floor. The sun is the front-end's
// own; these add to it. Nothing here is stepped per frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Light final : public Behaviour {
public:
    Color color = Color::white();
    float intensity = 1.0f;  // 1: the colour at full strength next to the light
    float range = 10.0f;     // metres to where the light has faded out
    Bounds area;             // world space; no size: everywhere in range
    bool hasArea() const { return area.extents.x > 0 && area.extents.y > 0 && area.extents.z > 0; }
};

}  // namespace engine
