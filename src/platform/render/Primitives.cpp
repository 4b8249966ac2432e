/*
 * Assembles a scene object around a generated mesh. The mesh is built first because it supplies
 * the fallback name and, for flat shapes, the collider's triangles. Each object gets a new default
 * material, so changing one does not recolour the others.
 */
#include "platform/render/Primitives.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    std::shared_ptr<Mesh> mesh = Mesh::CreatePrimitive(type);
    GameObject* go = GameObject::Create(name.empty() ? mesh->name() : std::move(name));
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
    switch (type) {
        case PrimitiveType::Cube:
            // No size is set here or for the sphere and capsule, so these colliders keep their own
            // defaults.
            go->AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Sphere:
            go->AddComponent<SphereCollider>();
            break;
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            go->AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Plane:
        case PrimitiveType::Quad:
            // The collider takes plain points, not indices: two triangles become six vertices.
            go->AddComponent<MeshCollider>()->SetTriangles(mesh->TriangleList());
            break;
    }
    return go;
}

}  // namespace engine
