#include "platform/ui/RectTransform.h"

namespace engine {

Rect RectTransform::Place(const Rect& parent, float scale) const {
    const float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    Rect r;
    r.width = (maxX - minX) + sizeDelta.x * scale;
    r.height = (maxY - minY) + sizeDelta.y * scale;
    const float refX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * scale;
    const float refY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * scale;
    r.x = refX - pivot.x * r.width;
    r.y = refY - pivot.y * r.height;
    return r;
}

}  // namespace engine
