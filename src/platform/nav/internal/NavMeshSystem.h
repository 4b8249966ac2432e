// The navigation system of the running engine: bakes the mesh from the static geometry of the
// loaded scenes when a scene loads (and on NavMesh::Rebuild), applies obstacle carving, computes
// the agents' pending paths and moves the agents along them once per frame, after the game's own
// per-frame steps, on game time.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/nav/internal/NavMeshSystem.h is internal to the engine"
#endif

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

namespace engine {

class NavBakeCache;
class NavMeshAgent;
class NavMeshObstacle;
class NavWorld;

struct NavMeshBakeStats {
    int tiles = 0;
    int polygons = 0;
    int triangles = 0;        // input triangles from the sources
    double milliseconds = 0;  // real time the bake took
    bool fromCache = false;   // the tiles of an earlier bake of the same input were used
};

class NavMeshSystem final : public EngineSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    // The running engine's navigation system, added on first use.
    static NavMeshSystem& Get();

    const NavMeshBuildSettings& buildSettings() const;
    void SetBuildSettings(const NavMeshBuildSettings& s);

    bool Rebuild();
    bool hasMesh() const;
    const NavMeshBakeStats& lastBake() const { return lastBake_; }

    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);

    void Update() override;
    void OnSceneLoaded(Scene& scene) override;

    // Registration by the components themselves (enable and disable).
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);

    // The baked mesh, for the navigation components and benchmarks (see NavWorld.h).
    NavWorld& world() { return *world_; }
    // The bakes kept so far (see NavBakeCache.h).
    NavBakeCache& bakes() { return *bakes_; }

private:
    // Carving changes since the last query or update; true when the mesh changed.
    bool ApplyObstacleChanges();
    bool ReadyForQuery();

    std::unique_ptr<NavWorld> world_;
    std::unique_ptr<NavBakeCache> bakes_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    NavMeshBakeStats lastBake_;
    bool warnedNoMesh_ = false;
};

}  // namespace engine
