/*
 * Computes a world box by transforming the mesh's local box, not its vertices.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(t.position(), {});
    const Bounds local = filter->sharedMesh()->bounds();
    const Vector3 lo = local.min(), hi = local.max();
    Bounds b(t.TransformPoint(lo), {});
    // All eight corners are needed, since rotation can make any of them the extreme one; i = 0 is
    // lo, already in the box.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return b;
}

}  // namespace engine
