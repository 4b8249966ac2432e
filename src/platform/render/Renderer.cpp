/*
 * Tracks whether the material is this renderer's own, so material() copies at most once per shared
 * one set.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Transform.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    instanced_ = false;
}

Material& Renderer::material() {
    if (!instanced_) {
        auto copy = std::make_shared<Material>(shared_ ? *shared_ : Material());
        copy->SetName(copy->name() + " (Instance)");
        shared_ = std::move(copy);
        instanced_ = true;
    }
    return *shared_;
}

Bounds Renderer::WorldBounds(const Transform& t, const Bounds& local) {
    const Vector3 lo = local.min(), hi = local.max();
    Bounds b(t.TransformPoint(lo), {});
    // Corner 0, all lo, already seeded b; turned boxes need all eight.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return b;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    // A given material counts as already owned, so material() returns it uncopied; null makes it
    // build a default.
    instanced_ = shared_ != nullptr;
}

}  // namespace engine
