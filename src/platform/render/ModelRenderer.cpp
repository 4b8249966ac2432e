/*
 * Refits the model's box to the transform on every call, with nothing cached.
 */
#include "platform/render/ModelRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

Bounds ModelRenderer::bounds() const {
    if (!model_) return Bounds(transform().position(), {});
    return WorldBounds(transform(), model_->bounds());
}

}  // namespace engine
