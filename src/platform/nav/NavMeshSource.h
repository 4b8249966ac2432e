// Static geometry that the navigation mesh is baked from. A scene builder places one on each
// floor, wall or piece of furniture that agents walk on or around. The bake reads every source
// of the loaded scenes when a scene loads and on NavMesh::Rebuild(); moving a source afterwards
// changes nothing until the next bake.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class NavMeshSource final : public Component {
public:
    enum class Shape { Box, Mesh };

    Shape shape = Shape::Box;
    // Box: centre and size in the object's local space (scaled, rotated and placed by its transform).
    Vector3 center;
    Vector3 size = Vector3::one();
    // Mesh: vertices in local space and three indices per triangle. Triangles count from either
    // side, so a floor quad works whatever its winding.
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // Area 0 "Walkable", 1 "Not Walkable" (blocks but is never walked on), 2..15 user areas that
    // queries can include or leave out with their area mask.
    int area = 0;

    void SetBox(const Vector3& boxCenter, const Vector3& boxSize) {
        shape = Shape::Box;
        center = boxCenter;
        size = boxSize;
    }
    void SetMesh(std::vector<Vector3> localVertices, std::vector<int> triangleIndices) {
        shape = Shape::Mesh;
        vertices = std::move(localVertices);
        indices = std::move(triangleIndices);
    }

    // Appends this source's triangles in world space, three corners each, wound so that a
    // surface facing up has cross(b - a, c - a) pointing up. Malformed mesh data is an error
    // line naming the object, and nothing is appended.
    bool AppendWorldTriangles(std::vector<Vector3>& out) const;

protected:
    // Brings up the navigation system, so that the scene this source is built into is baked when
    // it finishes loading even if nothing else has asked for navigation yet.
    void Awake() override;
};

}  // namespace engine
