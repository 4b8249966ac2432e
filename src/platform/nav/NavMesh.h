// The navigation module, on Recast and Detour. What game code uses:
//   the mesh      this header: point projection, path computation, areas, rebake on request
//   its sources   NavMeshSource.h: the static geometry the mesh is baked from when a scene loads
//                 (NavMeshBuildSettings.h: agent size, slopes, cell sizes)
//   paths         NavMeshPath.h: corners and status (complete, partial, invalid)
//   agents        NavMeshAgent.h: destination, speed, stopping, braking, driving the transform
//   obstacles     NavMeshObstacle.h: boxes that cut holes into the mesh while switched on
// The baked Detour mesh and the navigation system (platform/nav/internal/) are the engine's
// own; game code cannot include them, and never sees a Detour type.
//
// The mesh: point projection and path computation over the mesh baked from the loaded scenes'
// static geometry, and a rebake on request. Queries before any bake fail (one warning until a
// mesh exists). A path computed again into the same NavMeshPath allocates nothing.
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshPath.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;                  // the point on the mesh
    Vector3 normal;                    // the mesh's up direction there
    float distance = Mathf::Infinity;  // metres from the queried point
    int mask = 0;                      // area mask of the polygon hit (1 << area)
    bool hit = false;
};

namespace NavMesh {

inline constexpr int AllAreas = -1;

// The nearest point of the mesh within maxDistance metres of sourcePosition, on polygons whose
// area is in areaMask. False (hit cleared) when there is none.
bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);

// Fills `path` with the corners from source to target over areas in areaMask. True for a
// complete or partial path; false (status PathInvalid, no corners) when either end is farther
// than the build settings' query box from the mesh.
bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask, NavMeshPath& path);

// Bakes again at once from the static geometry of the loaded scenes. False when nothing could
// be baked (no geometry, or the bake failed; the log says which).
bool Rebuild();

const NavMeshBuildSettings& GetBuildSettings();
// Takes effect at the next bake. Values out of range are clamped with a warning.
void SetBuildSettings(const NavMeshBuildSettings& settings);

// "Walkable" 0, "Not Walkable" 1, "Jump" 2; -1 for any other name.
int GetAreaFromName(std::string_view name);

}  // namespace NavMesh

}  // namespace engine
