/*
 * Registers the obstacle with the navigation system while it is enabled. Nothing is cut here: the
 * system later compares its registered obstacles with the holes already in the mesh and rebakes
 * where they differ.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/nav/internal/NavMeshSystem.h"

namespace engine {

void NavMeshObstacle::SetSize(const Vector3& s) {
    if (s.x < 0 || s.y < 0 || s.z < 0) {
        Debug::LogWarning("NavMeshObstacle '" + gameObject().name() + "': negative size clamped to 0");
    }
    size_ = {std::max(s.x, 0.0f), std::max(s.y, 0.0f), std::max(s.z, 0.0f)};
}

void NavMeshObstacle::OnEnable() { NavMeshSystem::Get().AddObstacle(this); }

void NavMeshObstacle::OnDisable() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->GetSystem<NavMeshSystem>()) s->RemoveObstacle(this);
}

}  // namespace engine
