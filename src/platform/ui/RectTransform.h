// Where a UI element sits inside its parent's rectangle. Anchors (0..1 of the parent, min and
// max corner) say which part of the parent the element follows; the pivot (0..1 of the element)
// is the point placed at the anchored position; sizeDelta is the size added to the anchors'
// span. Offsets and sizes are in canvas units (the canvas scaler turns them into pixels).
// Coordinates run from the bottom-left, y up. An element without one fills its parent.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    // Moved aside, by the layout pass, out of the box slots that can show over its canvas
    // (see ScreenSlots.h); its children move with it.
    bool keepClearOfSlots = false;

    // Anchors and pivot at once, the position and size left as they are.
    void SetAnchors(const Vector2& min, const Vector2& max, const Vector2& pivotPoint) {
        anchorMin = min;
        anchorMax = max;
        pivot = pivotPoint;
    }
    // The element's rectangle in a parent rectangle, both in pixels, `scale` pixels per canvas
    // unit. Pure: the layout pass and tests call it alike.
    Rect Place(const Rect& parent, float scale) const;
    // For the root of a world-space canvas: its rectangle, sizeDelta in the object's local units
    // placed by the pivot at the object's origin, through the object's transform into world
    // space. Bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
};

}  // namespace engine
