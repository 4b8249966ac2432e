// A box that, while enabled and carving, cuts a hole into the navigation mesh: paths computed
// afterwards go around it, and agents whose path ran through it plan anew. The hole is the box's
// footprint widened by the agent radius, so agents keep clear of it like they keep clear of walls.
// Changes (switching on or off, moving more than moveThreshold, resizing) are applied before the
// next navigation query or at the navigation system's next update, whichever comes first.
// Without carving the obstacle leaves the mesh alone (agents here do no local avoidance).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class NavMeshObstacle final : public Behaviour {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s);
    bool carving() const { return carving_; }
    void SetCarving(bool v) { carving_ = v; }
    // Metres the obstacle must move before the hole follows it.
    float carvingMoveThreshold() const { return moveThreshold_; }
    void SetCarvingMoveThreshold(float m) { moveThreshold_ = m < 0 ? 0 : m; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();  // local space, metres before scale
    bool carving_ = true;
    float moveThreshold_ = 0.1f;
};

}  // namespace engine
