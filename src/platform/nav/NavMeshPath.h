// A computed path over the navigation mesh: its corners from start to end and how far it got.
// One path object can be reused for many computations; each one replaces the corners.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the target
    PathPartial,   // ends at the reachable point closest to the target
    PathInvalid,   // no path: start or target is not on the mesh, or no mesh is baked
};

const char* ToString(NavMeshPathStatus s);

class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    void ClearCorners() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }
    // Sum of the straight legs between the corners, in metres.
    float length() const;

private:
    friend class NavWorld;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
