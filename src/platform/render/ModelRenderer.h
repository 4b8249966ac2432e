// Draws a Model (Model.h) at its object's transform. Each part is drawn in its own colour times
// the renderer's material colour (white unless set), so one tint recolours a whole model and a
// see-through material makes all of it see-through.
#pragma once

#include <memory>

#include "platform/render/Model.h"
#include "platform/render/Renderer.h"

namespace engine {

class ModelRenderer final : public Renderer {
public:
    const std::shared_ptr<const Model>& model() const { return model_; }
    void SetModel(std::shared_ptr<const Model> m) { model_ = std::move(m); }
    // The model's box through the object's transform; a point at the object without a model.
    Bounds bounds() const override;

private:
    std::shared_ptr<const Model> model_;
};

}  // namespace engine
