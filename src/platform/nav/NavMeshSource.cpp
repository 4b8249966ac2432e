/*
 * Turns a source's box or mesh into world-space triangles for the bake. Both shapes pass through
 * the object's transform and then PushOriented, which orders the corners so that the normal agrees
 * with a given direction: away from the centre for a box, up for a mesh. The order matters because
 * Recast judges a triangle's slope by its normal.
 */
#include "platform/nav/NavMeshSource.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/nav/internal/NavMeshSystem.h"

namespace engine {

namespace {

// Appends a, b, c so that the triangle's winding normal agrees with `outward`.
void PushOriented(std::vector<Vector3>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                  const Vector3& outward) {
    // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); against an outward
    // of (0,1,0) the dot product is -1, so b and c are swapped. A triangle without area gives 0
    // and keeps its order.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) >= 0) {
        out.insert(out.end(), {a, b, c});
    } else {
        out.insert(out.end(), {a, c, b});
    }
}

void AppendBox(const Transform& t, const Vector3& center, const Vector3& size, std::vector<Vector3>& out) {
    const Vector3 h = size * 0.5f;
    auto corner = [&](int sx, int sy, int sz) {
        return t.TransformPoint(
            center + Vector3{h.x * static_cast<float>(sx), h.y * static_cast<float>(sy), h.z * static_cast<float>(sz)});
    };
    // Outward is measured in world space, so it also holds under a mirroring scale, which would
    // flip a winding fixed by ring order.
    const Vector3 worldCenter = t.TransformPoint(center);
    // Each face: its four corners in ring order, outward = away from the box centre.
    const int faces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    };
    // Each face is split along its q[0] to q[2] diagonal, so a box adds 12 triangles, or 36
    // corners.
    for (const auto& f : faces) {
        Vector3 q[4];
        for (int i = 0; i < 4; ++i) q[i] = corner(f[i][0], f[i][1], f[i][2]);
        const Vector3 faceCenter = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        const Vector3 outward = faceCenter - worldCenter;
        PushOriented(out, q[0], q[1], q[2], outward);
        PushOriented(out, q[0], q[2], q[3], outward);
    }
}

}  // namespace

void NavMeshSource::Awake() { NavMeshSystem::Get(); }

bool NavMeshSource::AppendWorldTriangles(std::vector<Vector3>& out) const {
    const Transform& t = gameObject().transform();
    if (shape == Shape::Box) {
        AppendBox(t, center, size, out);
        return true;
    }
    if (indices.size() % 3 != 0) {
        Debug::LogError("NavMeshSource '" + gameObject().name() + "': " + std::to_string(indices.size()) +
                        " indices is not a whole number of triangles; the source is left out of the bake");
        return false;
    }
    // The whole index list is checked before the first triangle is appended, so a bad mesh leaves
    // `out` as it was.
    for (int i : indices)
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            Debug::LogError("NavMeshSource '" + gameObject().name() + "': index " + std::to_string(i) +
                            " is outside its " + std::to_string(vertices.size()) +
                            " vertices; the source is left out of the bake");
            return false;
        }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 a = t.TransformPoint(vertices[static_cast<std::size_t>(indices[i])]);
        const Vector3 b = t.TransformPoint(vertices[static_cast<std::size_t>(indices[i + 1])]);
        const Vector3 c = t.TransformPoint(vertices[static_cast<std::size_t>(indices[i + 2])]);
        // Upright triangles give a dot product near 0, where either order will do because they are
        // too steep to walk on.
        PushOriented(out, a, b, c, Vector3::up());
    }
    return true;
}

}  // namespace engine
