// The render module: the scene's look as data, no pixels (the desktop front-end draws it; tests
// and headless runs use it as is). What game code uses:
//   cameras       Camera.h: screen and viewport rays, projection, Camera::main(); Screen.h: size
//   drawables     this header (the base), MeshRenderer.h with MeshFilter.h and Mesh.h,
//                 ModelRenderer.h with Model.h (parts made of ShapeKit.h's procedural shapes),
//                 and LineRenderer.h; Material.h: colours, textures and properties
//   lights        Light.h: point lights, each kept to an area if asked
//   effects       ParticleSystem.h: playing or not, for how long
//   helpers       GeometryUtility.h: frustum planes and box tests; Primitives.h: ready-made
//                 objects with a mesh, a renderer and the matching collider
// The module has no internal headers.
//
// Renderer: what draws an object, as data: a switch, a material and where it is in the world.
// The shared material may be used by many renderers; material() gives this renderer its own
// copy on first access (named "<name> (Instance)") and uses it from then on.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
public:
    const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material; made from the shared one (or a default) on first access.
    Material& material();
    void SetMaterial(std::shared_ptr<Material> m);
    bool hasInstanceMaterial() const { return instanced_; }
    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;

protected:
    Renderer() = default;
    // The world-space box around a local one carried by `t`.
    static Bounds WorldBounds(const Transform& t, const Bounds& local);

private:
    std::shared_ptr<Material> shared_;
    bool instanced_ = false;
};

}  // namespace engine
