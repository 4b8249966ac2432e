// A line through a list of points (world space by default), as data.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; negative counts are refused with an error line.
    void SetPositionCount(int n);
    // An index out of range is refused with an error line (reads give the origin).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }

    float startWidth = 1.0f;  // metres
    float endWidth = 1.0f;    // metres
    // One width along the whole line.
    void SetWidth(float metres) { startWidth = endWidth = metres; }
    bool useWorldSpace = true;
    bool loop = false;

    Bounds bounds() const override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
