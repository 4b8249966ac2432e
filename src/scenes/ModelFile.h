// The look of the furniture, props and vehicles as data: content/models.json (content/README.md
// is its format), a list of models, each of parts made of the render layer's procedural shapes.
// Read through the shared JSON reader: an unknown key, a missing field, a value out of range, a
// shape that cannot be made or a part naming no earlier model refuses the whole file with an
// error naming the entry; the scenes then draw plain boxes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Model.h"

namespace engine {
class GameObject;
class ModelRenderer;
}  // namespace engine

namespace scenes {

inline constexpr std::size_t kModelMaxFileBytes = 4u << 20;
inline constexpr std::size_t kModelMaxModels = 256;
inline constexpr std::size_t kModelMaxParts = 64;  // per model, with those of the models it uses

class ModelLibrary {
public:
    // The model called `name`, or null.
    std::shared_ptr<const engine::Model> Find(const std::string& name) const;
    // The same, with an error line naming `user` (what asked for it) when there is none (an
    // empty library was reported when it was read, and says nothing more).
    std::shared_ptr<const engine::Model> Need(const std::string& name, const std::string& user) const;
    std::size_t size() const { return models_.size(); }
    void Add(std::shared_ptr<const engine::Model> m);

private:
    std::map<std::string, std::shared_ptr<const engine::Model>> models_;
};

// Parses a models file's text. On refusal returns nothing and `error` names the entry and what is
// wrong with it.
std::optional<ModelLibrary> ParseModels(const std::string& text, std::string& error);
// Reads and parses a file; a refusal is an error line in the log and gives an empty library.
ModelLibrary LoadModels(const std::filesystem::path& file);
// content/models.json from the content folder (DefaultContentDir()).
ModelLibrary LoadContentModels();

// How a model fills the box it is drawn in (the box's centre is the look's parent's origin).
enum class ModelFit {
    Stretch,  // scaled on each axis to the box: furniture fills its collider exactly
    Contain,  // scaled evenly to the largest size inside the box, standing on its floor: a car
    Natural,  // its own size, standing on the box's floor: a prop in its pick-up box
};
// Draws `model` on `look` (a child object), placed and scaled by `fit` into `box` (metres).
engine::ModelRenderer* AddModelLook(engine::GameObject* look, std::shared_ptr<const engine::Model> model,
                                    const engine::Vector3& box, ModelFit fit);

}  // namespace scenes
