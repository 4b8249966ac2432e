/*
 * Works out a mesh's world box afresh on each call, so a swapped mesh or moved object needs no
 * notice here.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(t.position(), {});
    return WorldBounds(t, filter->sharedMesh()->bounds());
}

}  // namespace engine
