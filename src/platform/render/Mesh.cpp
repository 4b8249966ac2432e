/*
 * Holds a mesh as a vertex list plus triangle indices into it, and builds simple shapes in that
 * form. The setters keep the arrays consistent: normals match the vertices in number, indices are
 * checked against the vertices present at the time, and the bounds follow each vertex change. So
 * vertices go in before normals and triangles. Refused input is logged and leaves the earlier data
 * in place.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/Debug.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // Normals belong to the vertices they were made for.
    if (normals_.size() != vertices_.size()) normals_.clear();
    RecalculateBounds();
}

// An empty list is accepted and removes the normals.
void Mesh::SetNormals(std::vector<Vector3> n) {
    if (!n.empty() && n.size() != vertices_.size()) {
        Debug::LogError("Mesh '" + name_ + "': " + std::to_string(n.size()) + " normals for " +
                        std::to_string(vertices_.size()) + " vertices");
        return;
    }
    normals_ = std::move(n);
}

void Mesh::SetTriangles(std::vector<int> t) {
    const int n = static_cast<int>(vertices_.size());
    for (int i : t)
        if (i < 0 || i >= n) {
            Debug::LogError("Mesh '" + name_ + "': triangle index " + std::to_string(i) + " is outside the " +
                            std::to_string(n) + " vertices");
            return;
        }
    // An incomplete last triangle is dropped: 8 indices become 6.
    t.resize(t.size() - t.size() % 3);
    triangles_ = std::move(t);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex, not from a default box, keeps the origin out of the bounds
    // of a mesh that lies away from it.
    bounds_ = Bounds(vertices_[0], {});
    for (const Vector3& v : vertices_) bounds_.Encapsulate(v);
}

std::vector<Vector3> Mesh::TriangleList() const {
    std::vector<Vector3> out;
    out.reserve(triangles_.size());
    for (int i : triangles_) out.push_back(vertices_[static_cast<std::size_t>(i)]);
    return out;
}

namespace {

// A surface of revolution around y: rings of (radius, height) pairs from bottom to top.
void Revolve(const std::vector<std::pair<float, float>>& rings, int segments, std::vector<Vector3>& v,
             std::vector<int>& t) {
    const int base = static_cast<int>(v.size());
    for (auto [r, y] : rings)
        for (int s = 0; s < segments; ++s) {
            float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    for (int ring = 0; ring + 1 < static_cast<int>(rings.size()); ++ring)
        for (int s = 0; s < segments; ++s) {
            // The modulo closes the ring onto its first vertex, so no seam vertices are doubled.
            // With 12 segments, base 0, ring 0 and s = 11: a = 11, b = 0, c = 23, d = 12.
            int a = base + ring * segments + s, b = base + ring * segments + (s + 1) % segments;
            int c = a + segments, d = b + segments;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
}

std::vector<std::pair<float, float>> SphereRings(float radius, float yOffsetBottom, float yOffsetTop, int stacks) {
    // Lower hemisphere shifted down by yOffsetBottom, upper one up by yOffsetTop.
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
        float y = radius * std::sin(phi);
        float r = radius * std::cos(phi);
        rings.push_back({r, y + (y < 0 ? -yOffsetBottom : y > 0 ? yOffsetTop : 0)});
        // The equator ring is split in two, one per hemisphere, and the band between them forms
        // the straight side. This needs an even stack count; with an odd one no ring falls on the
        // equator.
        if (i * 2 == stacks && (yOffsetBottom > 0 || yOffsetTop > 0)) {
            rings.back().second = -yOffsetBottom;
            rings.push_back({r, yOffsetTop});
        }
    }
    return rings;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    std::vector<Vector3> v;
    std::vector<int> t;
    std::string name;
    switch (type) {
        case PrimitiveType::Cube: {
            name = "Cube";
            // Bits 0, 1 and 2 of the corner number choose the side in x, y and z: corner 5 is
            // (0.5, -0.5, 0.5). The index table below relies on this numbering.
            for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
            t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            break;
        }
        case PrimitiveType::Sphere:
            name = "Sphere";
            Revolve(SphereRings(0.5f, 0, 0, 8), 12, v, t);
            break;
        case PrimitiveType::Capsule:
            name = "Capsule";
            // The poles end up at y = -1 and 1: radius 0.5 plus the 0.5 shift.
            Revolve(SphereRings(0.5f, 0.5f, 0.5f, 8), 12, v, t);
            break;
        case PrimitiveType::Cylinder:
            name = "Cylinder";
            // The zero-radius rings close the ends: each cap is a band whose inner edge shrinks to
            // a point.
            Revolve({{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, 16, v, t);
            break;
        case PrimitiveType::Plane:
            name = "Plane";
            v = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
            t = {0, 2, 1, 1, 2, 3};
            break;
        case PrimitiveType::Quad:
            name = "Quad";
            v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
            t = {0, 2, 1, 1, 2, 3};
            break;
    }
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    return m;
}

}  // namespace engine
