// Internal to the navigation sources (and the benchmarks that compare against raw Detour): the
// baked Detour mesh with its query object, the tiled Recast bake, and obstacle holes. It pulls in
// Detour headers, so game code never includes it; it uses NavMesh.h and the components instead.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/nav/internal/NavWorld.h is internal to the engine"
#endif

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshPath.h"

namespace engine {

class NavBakeCache;
struct NavBakeTiles;
class NavMeshObstacle;
struct NavMeshBakeStats;

// An obstacle's hole in world space: a convex footprint on the ground plane, already widened by
// the agent radius, and the band of surface heights it removes.
struct NavCarve {
    std::int64_t ownerId = 0;      // the obstacle's instance id
    std::vector<float> footprint;  // (x, y, z) per vertex; y is ignored
    float ymin = 0, ymax = 0;
    float bmin[3] = {}, bmax[3] = {};
    // The obstacle as it stood when the hole was cut, to tell when it has moved.
    Vector3 worldCenter;
    Quaternion rotation;
    Vector3 worldSize;
    // The obstacle as it was last looked at: while its transform's chain version and its box
    // are these, it has not moved and the hole stands.
    std::uint64_t version = 0;
    Vector3 localCenter, localSize;
};

// Per-agent Detour state, kept out of the agent's public header.
struct NavAgentCore {
    dtPathCorridor corridor;
    bool placed = false;
    long generation = -1;  // the mesh generation the corridor's polygon refs belong to
};

class NavWorld {
public:
    static constexpr int kMaxPathPolys = 512;
    static constexpr int kMaxCorners = 256;
    static constexpr int kMaxSearchNodes = 4096;

    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // The settings of the next bake; tiles rebuilt for carving use the settings of the last bake.
    NavMeshBuildSettings settings;
    const NavMeshBuildSettings& bakedSettings() const { return baked_; }

    // Bakes every tile from world-space triangles (three corners each) with one engine area per
    // triangle, cutting the current holes. An empty input clears the mesh. With a cache, a bake
    // of the same triangles, areas, holes and settings is taken from it instead (stats.fromCache),
    // and a new bake is stored in it.
    bool Bake(const std::vector<Vector3>& corners, const std::vector<int>& areas, NavMeshBakeStats& stats,
              NavBakeCache* cache = nullptr);
    void Clear();
    bool hasMesh() const { return mesh_ && polygonCount_ > 0; }
    int polygonCount() const { return polygonCount_; }
    int tileCount() const { return tilesX_ * tilesZ_; }
    // Bumps whenever polygons change: polygon refs taken under an older generation are stale.
    long generation() const { return generation_; }

    // Holes currently cut, and the rebake of the tiles a world box (x and z) touches.
    std::vector<NavCarve> carves;
    static NavCarve MakeCarve(const NavMeshObstacle& o, const NavMeshBuildSettings& s);
    void RebuildTilesTouching(const std::vector<std::pair<Vector3, Vector3>>& boxes);

    dtNavMesh* mesh() { return mesh_.get(); }
    dtNavMeshQuery* query() { return query_.get(); }
    static dtQueryFilter Filter(int areaMask);

    // The polygon whose closest point is nearest to p (straight-line distance), searched within
    // the box halfExtents and no farther than maxDistance; 0 when there is none.
    dtPolyRef Nearest(const Vector3& p, const Vector3& halfExtents, const dtQueryFilter& filter, Vector3& out,
                      float maxDistance = Mathf::Infinity) const;
    // Polygon corridor between two placed points. `reached` is the end point, or for a partial
    // path the point of its last polygon closest to the end.
    NavMeshPathStatus FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end,
                               const dtQueryFilter& filter, std::vector<dtPolyRef>& polys, Vector3& reached);
    void StraightPath(const Vector3& start, const Vector3& end, const std::vector<dtPolyRef>& polys,
                      std::vector<Vector3>& corners);
    // Fills `path` in place: a path asked for again with the same object allocates nothing once
    // its corner list has grown to size.
    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    // The polygon corridor buffer the queries share (main thread only), kMaxPathPolys long once
    // used, so path searches allocate nothing.
    std::vector<dtPolyRef>& corridorScratch() { return corridorScratch_; }

    static void SetPath(NavMeshPath& path, std::vector<Vector3> corners, NavMeshPathStatus status) {
        path.corners_ = std::move(corners);
        path.status_ = status;
    }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    // Recast tile bake; null when the tile holds no polygons.
    unsigned char* BuildTile(int tx, int tz, int& dataSize, int& polys);
    void ReplaceTile(int tx, int tz);
    int CountPolygons() const;
    // What the tiles are baked from, as one key (the inputs of the last Bake and its holes).
    std::uint64_t BakeKey() const;
    // The tiles of a kept bake into the fresh mesh; false (nothing added) when Detour refuses one.
    bool AddTiles(const NavBakeTiles& tiles);
    NavBakeTiles CopyTiles() const;

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    NavMeshBuildSettings baked_;
    // Input geometry of the last bake, flattened: three corners per triangle.
    std::vector<float> verts_;
    std::vector<unsigned char> triAreas_;  // engine area per triangle
    std::vector<float> triBounds_;         // minx, minz, maxx, maxz per triangle
    float bmin_[3] = {}, bmax_[3] = {};
    int tilesX_ = 0, tilesZ_ = 0;
    int polygonCount_ = 0;
    long generation_ = 0;
    std::vector<dtPolyRef> corridorScratch_;
};

}  // namespace engine
