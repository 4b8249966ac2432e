// A model as data: named parts, each a procedural shape (ShapeKit.h) placed, turned and coloured
// in the model's own space (metres, y up, the model facing +z). A ModelRenderer draws one; many
// renderers can share a model, and its part meshes are made the first time something draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShapeKit.h"

namespace engine {

struct ModelPart {
    std::string name;  // for messages and look-ups
    Shape shape;
    Vector3 position;  // metres: the centre of the shape's box
    Quaternion rotation;
    Color colour = Color::white();
};

class Model {
public:
    Model(std::string name, std::vector<ModelPart> parts);

    const std::string& name() const { return name_; }
    const std::vector<ModelPart>& parts() const { return parts_; }
    // The box around every part, in the model's space.
    const Bounds& bounds() const { return bounds_; }
    // Part i's mesh (ShapeKit::MeshOf), looked up once and kept. Main thread.
    const std::shared_ptr<Mesh>& PartMesh(std::size_t i) const;

private:
    std::string name_;
    std::vector<ModelPart> parts_;
    Bounds bounds_;
    mutable std::vector<std::shared_ptr<Mesh>> meshes_;
};

}  // namespace engine
