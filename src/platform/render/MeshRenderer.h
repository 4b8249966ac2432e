// Draws the mesh of the MeshFilter on the same object.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    // The mesh's box through the object's transform; a point at the object without a mesh.
    Bounds bounds() const override;
};

}  // namespace engine
