/*
 * Edits a line's points by count and index, and measures their box in world space. The int
 * arguments are checked before use because they are then cast to an unsigned size, where a
 * negative would become huge. A refused call logs and leaves the points as they were.
 */
#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) {
    if (n < 0) {
        Debug::LogError("LineRenderer on '" + gameObject().name() + "': position count " + std::to_string(n) +
                        " is negative");
        return;
    }
    // Shrinking drops points from the end; those that remain keep their values.
    positions_.resize(static_cast<std::size_t>(n));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + gameObject().name() + "': position " + std::to_string(index) +
                        " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + gameObject().name() + "': position " + std::to_string(index) +
                        " is outside 0.." + std::to_string(positionCount() - 1));
        return {};
    }
    return positions_[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Bounds(transform().position(), {});
    // Points are stored as given and interpreted here on each call, so flipping useWorldSpace
    // changes the box without touching the list.
    auto world = [this](const Vector3& p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    Bounds b(world(positions_[0]), {});
    for (const Vector3& p : positions_) b.Encapsulate(world(p));
    return b;
}

}  // namespace engine
