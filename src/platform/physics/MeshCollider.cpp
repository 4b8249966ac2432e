/*
 * Keeps a triangle list and lends it out by pointer.
 */
#include "platform/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetTriangles(std::vector<Vector3> vertices) {
    // 11 vertices are cut to 11 - 2 = 9.
    vertices.resize(vertices.size() - vertices.size() % 3);
    triangles_ = std::move(vertices);
    ShapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    // Borrowed, so it must not outlive this collider.
    s.vertices = &triangles_;
    return s;
}

}  // namespace engine
