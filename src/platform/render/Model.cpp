/*
 * Boxes all parts once at construction, while each part's mesh waits in an empty slot until
 * PartMesh fills it.
 */
#include "platform/render/Model.h"

namespace engine {

Model::Model(std::string name, std::vector<ModelPart> parts) : name_(std::move(name)), parts_(std::move(parts)) {
    bool first = true;
    for (const ModelPart& p : parts_) {
        const Bounds local = ShapeKit::BoundsOf(p.shape);
        const Vector3 lo = local.min(), hi = local.max();
        // Bits of c pick hi over lo: 5 gives (hi.x, lo.y, hi.z).
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner =
                p.position + p.rotation * Vector3{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
            // Starting from a real corner keeps the default box out of the result.
            if (first) bounds_ = Bounds(corner, {});
            bounds_.Encapsulate(corner);
            first = false;
        }
    }
    meshes_.resize(parts_.size());
}

const std::shared_ptr<Mesh>& Model::PartMesh(std::size_t i) const {
    if (!meshes_[i]) meshes_[i] = ShapeKit::MeshOf(parts_[i].shape);
    return meshes_[i];
}

}  // namespace engine
