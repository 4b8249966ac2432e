/*
 * Passes mesh queries, rebakes and build settings on to the current engine's NavMeshSystem, which
 * NavMeshSystem::Get() creates if it does not exist yet, so no state is kept here. Only the area
 * names are answered locally, by exact, case-sensitive comparison: "walkable" gives -1.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/internal/NavMeshSystem.h"

namespace engine::NavMesh {

bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    return NavMeshSystem::Get().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask, NavMeshPath& path) {
    return NavMeshSystem::Get().CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool Rebuild() { return NavMeshSystem::Get().Rebuild(); }

const NavMeshBuildSettings& GetBuildSettings() { return NavMeshSystem::Get().buildSettings(); }

void SetBuildSettings(const NavMeshBuildSettings& settings) { NavMeshSystem::Get().SetBuildSettings(settings); }

int GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return 0;
    if (name == "Not Walkable") return 1;
    if (name == "Jump") return 2;
    return -1;
}

}  // namespace engine::NavMesh
