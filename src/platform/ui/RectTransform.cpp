/*
 * Works out rectangles from anchors, pivot and size: Place within a parent in pixels,
 * GetWorldCorners through the object's transform, where the anchors play no part.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"

namespace engine {

Rect RectTransform::Place(const Rect& parent, float scale) const {
    const float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    Rect r;
    r.width = (maxX - minX) + sizeDelta.x * scale;
    r.height = (maxY - minY) + sizeDelta.y * scale;
    // The pivot picks the point both in the anchors' span and in the element. Parent 0..800,
    // anchors and pivot 0.5, size 100, scale 2: width 200, refX 400, x 300.
    const float refX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * scale;
    const float refY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * scale;
    r.x = refX - pivot.x * r.width;
    r.y = refY - pivot.y * r.height;
    return r;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    const float x0 = -pivot.x * sizeDelta.x, x1 = x0 + sizeDelta.x;
    const float y0 = -pivot.y * sizeDelta.y, y1 = y0 + sizeDelta.y;
    const Transform& t = transform();
    corners = {t.TransformPoint({x0, y0, 0}), t.TransformPoint({x0, y1, 0}), t.TransformPoint({x1, y1, 0}),
               t.TransformPoint({x1, y0, 0})};
}

}  // namespace engine
