/*
 * Tracks whether the held material is this renderer's own, so that it is copied at most once per
 * assignment.
 */
#include "platform/render/Renderer.h"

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

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    // The given material is adopted without a copy; null makes material() build a default.
    instanced_ = shared_ != nullptr;
}

}  // namespace engine
