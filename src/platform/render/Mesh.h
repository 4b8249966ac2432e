// Triangle geometry as data: vertices, indices and the box around them, plus the built-in
// primitive shapes (sizes as the usual engine makes them: cube 1 m, sphere 1 m across,
// capsule and cylinder 2 m tall and 1 m across, plane 10 x 10 m facing up, quad 1 x 1 m
// facing -z).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> v);
    // Three indices per triangle into vertices(); out-of-range ones are refused with an error.
    const std::vector<int>& triangles() const { return triangles_; }
    void SetTriangles(std::vector<int> t);
    // One unit normal per vertex, or none: without them the front-end works normals out from
    // the triangles. A list whose length is not the vertex count is refused with an error.
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> n);
    // Local-space box around the vertices.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Three vertices per triangle, for colliders and navigation baking.
    std::vector<Vector3> TriangleList() const;

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
    Bounds bounds_;
};

}  // namespace engine
