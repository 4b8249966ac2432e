// A static triangle-mesh collider (walls, floors, furniture). On an object with a dynamic
// Rigidbody it is left out of the body with a warning: only static meshes are supported.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    // Triangle list in local space, three vertices per triangle; a trailing partial triangle
    // is dropped.
    const std::vector<Vector3>& triangles() const { return triangles_; }
    void SetTriangles(std::vector<Vector3> vertices);

    ColliderShape shape() const override;

private:
    std::vector<Vector3> triangles_;
};

}  // namespace engine
