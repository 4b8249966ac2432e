/*
 * Bakes triangles into a tiled Detour mesh with Recast and finds nearest points and paths on it.
 * Bake flattens the triangles, lays a tile grid over their bounds and fills it from the cache or
 * tile by tile through ReplaceTile and BuildTile. The flat arrays, the grid origin and the baked_
 * settings are kept, so that RebuildTilesTouching can later bake single tiles that match their
 * neighbours. Callers update carves before either step. Replacing tiles makes polygon refs stale,
 * and generation_ rises to mark that.
 */
#include "platform/nav/internal/NavWorld.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/internal/NavBakeCache.h"
#include "platform/nav/internal/NavMeshSystem.h"

namespace engine {

namespace {

// Recast's area ids: 0 is "not walkable", so engine area a is stored as a + 1 while baking.
constexpr unsigned char kNotWalkableArea = 1;

class BuildContext final : public rcContext {
public:
    // Passing true switches logging on, without which doLog would not be reached.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Recast's progress and warning messages are dropped; its errors reach the log.
        if (category == RC_LOG_ERROR)
            Debug::LogError("NavMesh bake: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

template <class T, void (*Free)(T*)>
struct RcDeleter {
    // Recast objects must go back through their own rcFree function. Tying it to the pointer type
    // releases them on each of the early returns in BuildTile.
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Smallest power of two that is not below v: 9 gives 16, while 0 and 1 give 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up, so 16 gives 4 and 9 would give 4 too.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

// Convex hull of points on the ground plane (x, z), counter-clockwise; monotone chain.
std::vector<std::pair<float, float>> Hull(std::vector<std::pair<float, float>> p) {
    // The chain needs the points ordered by x and then z, and repeated points would give
    // zero-length edges.
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    // One or two distinct points span no area and come back as they are.
    if (p.size() < 3) return p;
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        // Positive when the turn from o over a to b is counter-clockwise, zero when the three lie
        // on one line.
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    // The two passes push at most n and n - 1 points, so twice the input size is enough.
    std::vector<std::pair<float, float>> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        // The loop before this has dropped points that would make a right turn or lie on a
        // straight edge. For the unit square the first pass leaves (0,0), (1,0), (1,1).
        h[k++] = p[i];
    }
    // The way back closes the other side. Starting t at k + 1 keeps it from popping the first
    // chain's points; in the unit square it adds (0,1) and then (0,0) again.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The last point pushed repeats the first, so it is cut off: the square ends with four points.
    h.resize(k - 1);
    return h;
}

// Detour and Recast take float[3]; this relies on x, y and z lying next to each other in Vector3.
const float* V(const Vector3& v) { return &v.x; }

}  // namespace

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

// Drops the mesh and the data it was baked from, but keeps settings and carves, which the caller
// fills before Bake runs this.
void NavWorld::Clear() {
    // The query holds a pointer to the mesh, so it goes first.
    query_.reset();
    mesh_.reset();
    verts_.clear();
    triAreas_.clear();
    triBounds_.clear();
    tilesX_ = tilesZ_ = 0;
    polygonCount_ = 0;
    ++generation_;
}

dtQueryFilter NavWorld::Filter(int areaMask) {
    dtQueryFilter f;
    // BuildTile gives each polygon the flag 1 << area, and a polygon passes if it shares a bit
    // with this mask. A mask of 5 admits areas 0 and 2, and -1 admits all 16.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Needs one area per triangle, within 0..15. Returns true if at least one polygon came out; empty
// input leaves no mesh at all.
bool NavWorld::Bake(const std::vector<Vector3>& corners, const std::vector<int>& areas, NavMeshBakeStats& stats,
                    NavBakeCache* cache) {
    Clear();
    // Tiles rebaked later must use the same cell size and radius as the rest, so they read this
    // copy rather than settings, which can change in between.
    baked_ = settings;
    stats = {};
    const std::size_t triCount = corners.size() / 3;
    stats.triangles = static_cast<int>(triCount);
    if (triCount == 0) return false;

    verts_.resize(triCount * 9);
    triAreas_.resize(triCount);
    triBounds_.resize(triCount * 4);
    for (std::size_t i = 0; i < triCount; ++i) {
        // The ground-plane bounds let BuildTile skip triangles far from its tile without reading
        // their corners.
        float minx = Mathf::Infinity, minz = Mathf::Infinity, maxx = -Mathf::Infinity, maxz = -Mathf::Infinity;
        for (std::size_t k = 0; k < 3; ++k) {
            const Vector3& c = corners[i * 3 + k];
            verts_[i * 9 + k * 3 + 0] = c.x;
            verts_[i * 9 + k * 3 + 1] = c.y;
            verts_[i * 9 + k * 3 + 2] = c.z;
            minx = std::min(minx, c.x), maxx = std::max(maxx, c.x);
            minz = std::min(minz, c.z), maxz = std::max(maxz, c.z);
        }
        triAreas_[i] = static_cast<unsigned char>(areas[i]);
        triBounds_[i * 4 + 0] = minx, triBounds_[i * 4 + 1] = minz;
        triBounds_[i * 4 + 2] = maxx, triBounds_[i * 4 + 3] = maxz;
    }
    rcCalcBounds(verts_.data(), static_cast<int>(triCount * 3), bmin_, bmax_);

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin_, bmax_, baked_.cellSize, &gw, &gh);
    const int ts = baked_.tileSize;
    // Rounds up so that a partly filled last tile counts: 100 cells with 48 per tile give (100 +
    // 47) / 48 = 3 tiles.
    tilesX_ = (gw + ts - 1) / ts;
    tilesZ_ = (gh + ts - 1) / ts;
    // 32-bit polygon refs: 22 bits are shared between the tile index and the polygon index.
    const int tileBits = Log2(NextPow2(tilesX_ * tilesZ_));
    // At 14 bits the grid has up to 16384 tile slots and 8 bits are left for polygons, which is
    // 256 per tile. One more bit would halve that again.
    if (tileBits > 14) {
        Debug::LogError("NavMesh bake: " + std::to_string(tilesX_ * tilesZ_) +
                        " tiles is more than the mesh can address; raise tileSize or cellSize");
        Clear();
        return false;
    }
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin_);
    // With the default settings a tile is 48 * 0.15 = 7.2 metres wide. The origin and width here
    // must agree with the bounds BuildTile works out, or tiles would not line up.
    params.tileWidth = static_cast<float>(ts) * baked_.cellSize;
    params.tileHeight = static_cast<float>(ts) * baked_.cellSize;
    // Nine tiles round up to 16 slots, so 4 bits go to the tile index and 18 to the polygon index.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    mesh_.reset(dtAllocNavMesh());
    query_.reset(dtAllocNavMeshQuery());
    if (!mesh_ || dtStatusFailed(mesh_->init(&params)) || !query_ ||
        dtStatusFailed(query_->init(mesh_.get(), kMaxSearchNodes))) {
        Debug::LogError("NavMesh bake: could not set up the navigation mesh");
        Clear();
        return false;
    }
    const std::uint64_t key = cache ? BakeKey() : 0;
    if (cache)
        if (const NavBakeTiles* kept = cache->Find(key)) {
            // The kept tiles are used if their grid has the same shape and the mesh accepts them;
            // otherwise the flag stays false and the loop below bakes the tiles.
            stats.fromCache = kept->tilesX == tilesX_ && kept->tilesZ == tilesZ_ && AddTiles(*kept);
            if (!stats.fromCache) {
                Debug::LogWarning("NavMesh: the cached bake " + cache->FileOf(key).string() +
                                  " does not fit this mesh; baking afresh");
                cache->Drop(key);
            }
        }
    if (!stats.fromCache) {
        for (int tz = 0; tz < tilesZ_; ++tz)
            for (int tx = 0; tx < tilesX_; ++tx) ReplaceTile(tx, tz);
        // The copy is taken after the whole grid is filled and includes the holes cut at this
        // bake, which is why BakeKey covers carves.
        if (cache) cache->Store(key, CopyTiles());
    }
    polygonCount_ = CountPolygons();
    ++generation_;
    stats.tiles = tileCount();
    stats.polygons = polygonCount_;
    return polygonCount_ > 0;
}

// Hashes what the baked tiles depend on: recipe, Detour format, settings, triangles, areas and
// holes. Anything new that BuildTile reads has to be added here, or a kept bake could be reused
// for different input. The grid and its origin follow from the vertices and settings and need no
// entry.
std::uint64_t NavWorld::BakeKey() const {
    // Raised whenever the way a tile is baked changes, so older kept bakes no longer match.
    constexpr std::uint32_t kRecipe = 1;
    NavBakeKey k;
    k.AddValue(kRecipe);
    k.AddValue(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    const NavMeshBuildSettings& s = baked_;
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.minRegionArea,
                    s.queryHalfExtents.x, s.queryHalfExtents.y, s.queryHalfExtents.z})
        k.AddValue(v);
    k.AddValue(s.tileSize);
    k.AddValue(verts_.size());
    k.Add(verts_.data(), verts_.size() * sizeof(float));
    k.Add(triAreas_.data(), triAreas_.size());
    for (const NavCarve& c : carves) {
        // The length goes in ahead of the points, so that the values of one hole cannot run into
        // those of the next.
        k.AddValue(c.footprint.size());
        k.Add(c.footprint.data(), c.footprint.size() * sizeof(float));
        k.AddValue(c.ymin);
        k.AddValue(c.ymax);
    }
    return k.value();
}

bool NavWorld::AddTiles(const NavBakeTiles& kept) {
    for (int tz = 0; tz < tilesZ_; ++tz)
        for (int tx = 0; tx < tilesX_; ++tx) {
            const std::vector<unsigned char>& tile = kept.tiles[static_cast<std::size_t>(tz * tilesX_ + tx)];
            // An empty entry is a tile that had no walkable polygons, so it is left out of the
            // mesh.
            if (tile.empty()) continue;
            // With DT_TILE_FREE_DATA the mesh takes the buffer over and releases it through
            // Detour's allocator, so the cached bytes are copied into memory from dtAlloc.
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
            if (!data) return false;
            std::memcpy(data, tile.data(), tile.size());
            if (dtStatusFailed(mesh_->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                // The mesh takes ownership only when addTile succeeds.
                dtFree(data);
                // Back to an empty mesh, which the bake then fills tile by tile.
                for (int z = 0; z < tilesZ_; ++z)
                    for (int x = 0; x < tilesX_; ++x) mesh_->removeTile(mesh_->getTileRefAt(x, z, 0), nullptr, nullptr);
                return false;
            }
        }
    return true;
}

// Tiles are stored row by row at tz * tilesX_ + tx, the order AddTiles reads. Places without a
// tile keep an empty vector.
NavBakeTiles NavWorld::CopyTiles() const {
    NavBakeTiles out;
    out.tilesX = tilesX_;
    out.tilesZ = tilesZ_;
    out.tiles.resize(static_cast<std::size_t>(tilesX_ * tilesZ_));
    const dtNavMesh* m = mesh_.get();
    for (int tz = 0; tz < tilesZ_; ++tz)
        for (int tx = 0; tx < tilesX_; ++tx) {
            const dtMeshTile* t = m->getTileAt(tx, tz, 0);
            if (t && t->header && t->data)
                out.tiles[static_cast<std::size_t>(tz * tilesX_ + tx)].assign(t->data, t->data + t->dataSize);
        }
    return out;
}

int NavWorld::CountPolygons() const {
    int n = 0;
    // The const pointer picks Detour's public getTile; the non-const overload is private.
    const dtNavMesh* m = mesh_.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // The table has a slot for each possible tile, and unused slots have no header.
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

void NavWorld::ReplaceTile(int tx, int tz) {
    // The old tile must go first, because addTile refuses a place that is taken. Where there is no
    // tile the ref is 0 and the call does nothing.
    mesh_->removeTile(mesh_->getTileRefAt(tx, tz, 0), nullptr, nullptr);
    int size = 0, polys = 0;
    unsigned char* data = BuildTile(tx, tz, size, polys);
    // No data is the normal result for a tile without walkable ground; its place stays empty.
    if (!data) return;
    if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        Debug::LogError("NavMesh bake: tile " + std::to_string(tx) + "," + std::to_string(tz) + " was refused");
    }
}

// Runs the Recast steps for one tile and returns a Detour buffer that the caller owns. Null means
// either that nothing in the tile is walkable or that a step failed, and dataSize and polyCount
// are then not to be used.
unsigned char* NavWorld::BuildTile(int tx, int tz, int& dataSize, int& polyCount) {
    const NavMeshBuildSettings& s = baked_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so voxels do not grant more than was
    // asked. By default the height is 40 cells, the climb 8, and the radius 0.5 / 0.15 = 3.33
    // becomes 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Recast counts region area in cells: 2 square metres at 0.15 are 2 / 0.0225, cut to 88.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    // This is 400 cells whatever the cell size, so its extent in metres changes with cellSize.
    cfg.mergeRegionArea = static_cast<int>(20.0f * 20.0f);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;  // so that tiles agree along their shared edges
    // The border is added on both sides: a radius of 4 cells gives a border of 7 and a width of 48
    // + 14 = 62.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;

    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Tile 1 starts 7.2 metres from the mesh origin, and with a border of 7 * 0.15 = 1.05 its
    // voxels start at 6.15.
    cfg.bmin[0] = bmin_[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = bmin_[1];
    cfg.bmin[2] = bmin_[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = bmin_[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = bmax_[1] + s.agentHeight;
    cfg.bmax[2] = bmin_[2] + static_cast<float>(tz + 1) * tileWorld + border;

    BuildContext ctx;
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;

    // The triangles this tile (with its border) overlaps, marked walkable by slope.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const std::size_t triCount = triAreas_.size();
    for (std::size_t i = 0; i < triCount; ++i) {
        const float* b = &triBounds_[i * 4];
        // The bounds are stored as min x, min z, max x, max z. A triangle that merely touches the
        // bordered tile is kept.
        if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
        // The indices point into the full vertex array, so no vertices are copied for a tile.
        const int base = static_cast<int>(i * 3);
        tris.insert(tris.end(), {base, base + 1, base + 2});
        areas.push_back(triAreas_[i]);
    }
    if (tris.empty()) return nullptr;
    const int nt = static_cast<int>(areas.size());
    const int nv = static_cast<int>(triCount * 3);
    // Starts at zero because rcMarkWalkableTriangles writes only the triangles it accepts. It
    // judges by the normal, so it depends on the winding that AppendWorldTriangles promises.
    std::vector<unsigned char> walkable(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts_.data(), nv, tris.data(), nt, walkable.data());
    // The yes or no from the slope test is turned into an area id: area 0 becomes 1, area 5
    // becomes 6, and area 1 or a steep triangle becomes RC_NULL_AREA.
    for (int i = 0; i < nt; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Not-walkable sources still block (their voxels are solid) but are never walked on.
        walkable[k] = (walkable[k] && areas[k] != kNotWalkableArea) ? static_cast<unsigned char>(areas[k] + 1)
                                                                    : static_cast<unsigned char>(RC_NULL_AREA);
    }
    if (!rcRasterizeTriangles(&ctx, verts_.data(), nv, tris.data(), walkable.data(), nt, *solid, cfg.walkableClimb))
        return nullptr;

    // The order matters: this filter makes low steps walkable again and would undo the ledge
    // filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The solid voxels are not needed any more, and freeing them now keeps the peak memory of the
    // bake down.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so that a path for the agent's centre keeps
    // its body off the walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    // Holes after erosion: they were widened by the agent radius when they were cut.
    for (const NavCarve& c : carves) {
        // Only x and z are tested; the height range is left to the marking call.
        if (c.bmax[0] < cfg.bmin[0] || c.bmin[0] > cfg.bmax[0] || c.bmax[2] < cfg.bmin[2] || c.bmin[2] > cfg.bmax[2])
            continue;
        // Cells within the footprint and between ymin and ymax lose their area. This has to happen
        // before the regions are built, since these are grown from the walkable cells.
        rcMarkConvexPolyArea(&ctx, c.footprint.data(), static_cast<int>(c.footprint.size() / 3), c.ymin, c.ymax,
                             RC_NULL_AREA, *chf);
    }
    // The region builder grows regions from these distances, so the areas must not change after
    // this point.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
    // Reached when holes, erosion or the region size limit left nothing to walk on.
    if (cset->nconts == 0) return nullptr;
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    // The detail mesh took its heights from the compact field, so this could not be freed earlier.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return nullptr;
    // Vertex indices in a tile are 16 bits wide.
    if (pmesh->nverts >= 0xffff) {
        Debug::LogError("NavMesh bake: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                        " has too many vertices; lower tileSize");
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the shift made for Recast: a stored 3 is area 2 again and gets flag 4.
        // SamplePosition reads this area and Filter tests this flag.
        const int engineArea = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(engineArea);
        pmesh->flags[i] = static_cast<unsigned short>(1u << engineArea);
    }

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    // Detour's tile y runs along the world's z axis.
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own and not
    // those in cfg.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        Debug::LogError("NavMesh bake: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                        " could not be turned into navigation data");
        return nullptr;
    }
    polyCount = pmesh->npolys;
    return data;
}

// Takes a snapshot of an obstacle as a hole: the footprint and height range are what BuildTile
// cuts, while the pose, version and local box are what NavMeshSystem compares later. The settings
// must be those of the mesh being cut, since the radius is built into the footprint.
NavCarve NavWorld::MakeCarve(const NavMeshObstacle& o, const NavMeshBuildSettings& s) {
    NavCarve c;
    c.ownerId = o.GetInstanceID();
    const Transform& t = o.gameObject().transform();
    c.worldCenter = t.TransformPoint(o.center());
    c.rotation = t.rotation();
    c.worldSize = Vector3::Scale(o.size(), t.lossyScale());
    c.version = t.chainVersion();
    c.localCenter = o.center();
    c.localSize = o.size();
    const Vector3 h = o.size() * 0.5f;
    // Each corner of the box spreads into an octagon that encloses the agent-radius circle
    // around it; the hull of those is the widened footprint.
    const float r = s.agentRadius / std::cos(Mathf::PI / 8.0f);
    std::vector<std::pair<float, float>> pts;
    float ymin = Mathf::Infinity, ymax = -Mathf::Infinity;
    for (int i = 0; i < 8; ++i) {
        // Three bits of i choose the side on each axis: i = 5 is +x, -y, +z.
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        // Each corner goes through the full transform, so a tilted or scaled box still gets a
        // footprint that covers it.
        const Vector3 w = t.TransformPoint(o.center() + local);
        ymin = std::min(ymin, w.y);
        ymax = std::max(ymax, w.y);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * Mathf::PI / 4.0f;
            pts.emplace_back(w.x + r * std::cos(a), w.z + r * std::sin(a));
        }
    }
    // Surfaces from one agent height below the box up to its top would put the agent inside it.
    c.ymin = ymin - s.agentHeight;
    // The mesh can lie up to one cell above the geometry. With the defaults, a box from 0 to 1
    // blocks surfaces from -2 to 1.05.
    c.ymax = ymax + s.cellHeight;
    c.bmin[0] = c.bmin[2] = Mathf::Infinity;
    c.bmax[0] = c.bmax[2] = -Mathf::Infinity;
    for (const auto& [x, z] : Hull(std::move(pts))) {
        // Three floats per hull point, as rcMarkConvexPolyArea expects; it uses x and z and takes
        // the heights separately.
        c.footprint.insert(c.footprint.end(), {x, ymin, z});
        c.bmin[0] = std::min(c.bmin[0], x), c.bmax[0] = std::max(c.bmax[0], x);
        c.bmin[2] = std::min(c.bmin[2], z), c.bmax[2] = std::max(c.bmax[2], z);
    }
    c.bmin[1] = c.ymin;
    c.bmax[1] = c.ymax;
    return c;
}

// Rebakes the tiles that the given boxes reach, from the stored triangles and the current carves.
// The caller passes the old place of a moved hole as well as the new one.
void NavWorld::RebuildTilesTouching(const std::vector<std::pair<Vector3, Vector3>>& boxes) {
    if (!mesh_) return;
    const float tileWorld = static_cast<float>(baked_.tileSize) * baked_.cellSize;
    // A tile's bake reaches into its neighbours by the border, so a hole near an edge counts there too.
    const float border =
        static_cast<float>(static_cast<int>(std::ceil(baked_.agentRadius / baked_.cellSize)) + 3) * baked_.cellSize;
    // A set, so that a tile reached by several boxes is baked once.
    std::set<std::pair<int, int>> tiles;
    for (const auto& [lo, hi] : boxes) {
        // With 7.2 metre tiles and a border of 1.05, a hole from x = 7.5 to 8.5 past the origin
        // gives floor(6.45 / 7.2) = 0 and floor(9.55 / 7.2) = 1, so both tiles are rebaked. A box
        // outside the grid ends with x0 above x1 and adds none.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - border - bmin_[0]) / tileWorld)));
        const int x1 = std::min(tilesX_ - 1, static_cast<int>(std::floor((hi.x + border - bmin_[0]) / tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - border - bmin_[2]) / tileWorld)));
        const int z1 = std::min(tilesZ_ - 1, static_cast<int>(std::floor((hi.z + border - bmin_[2]) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) tiles.emplace(x, z);
    }
    // Leaves generation_ alone, since no polygon ref has changed.
    if (tiles.empty()) return;
    for (const auto& [x, z] : tiles) ReplaceTile(x, z);
    polygonCount_ = CountPolygons();
    ++generation_;
}

namespace {

// Collects the polygon with the nearest closest point, by straight-line distance.
class NearestCollector final : public dtPolyQuery {
public:
    NearestCollector(const dtNavMeshQuery& q, const float* center) : q_(q) { rcVcopy(center_, center); }
    // Detour may hand over the polygons in several batches, so the best one is kept across calls.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float pt[3];
            bool over = false;
            if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, &over))) continue;
            const float d = rcVdistSqr(center_, pt);
            // On equal distances the polygon met first stays.
            if (d < bestSq) {
                bestSq = d;
                best = refs[i];
                rcVcopy(bestPt, pt);
            }
        }
    }
    dtPolyRef best = 0;
    float bestSq = Mathf::Infinity;
    float bestPt[3] = {};

private:
    const dtNavMeshQuery& q_;
    float center_[3];
};

}  // namespace

// Returns 0 if no polygon that passes the filter is in reach, and out is then left unchanged.
dtPolyRef NavWorld::Nearest(const Vector3& p, const Vector3& halfExtents, const dtQueryFilter& filter, Vector3& out,
                            float maxDistance) const {
    if (!hasMesh()) return 0;
    NearestCollector c(*query_, V(p));
    if (dtStatusFailed(query_->queryPolygons(V(p), V(halfExtents), &filter, &c)) || !c.best) return 0;
    // The box query goes by polygon bounds and has corners, so the true distance is checked too:
    // with a limit of 1, a point 0.9 off in both x and z has 1.62 squared and is refused.
    if (c.bestSq > maxDistance * maxDistance) return 0;
    out = {c.bestPt[0], c.bestPt[1], c.bestPt[2]};
    return c.best;
}

// Fills polys with the chain of polygons to walk and reached with the point it really leads to.
// Both ends must already lie on their polygons, as Nearest returns them.
NavMeshPathStatus NavWorld::FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end,
                                     const dtQueryFilter& filter, std::vector<dtPolyRef>& polys, Vector3& reached) {
    polys.resize(kMaxPathPolys);
    int n = 0;
    const dtStatus st = query_->findPath(startRef, endRef, V(start), V(end), &filter, polys.data(), &n, kMaxPathPolys);
    polys.resize(static_cast<std::size_t>(std::max(n, 0)));
    if (dtStatusFailed(st) || n == 0) return NavMeshPathStatus::PathInvalid;
    reached = end;
    // A chain cut off at kMaxPathPolys does not end in endRef, so it counts as partial like one
    // whose target cannot be reached.
    if (!dtStatusDetail(st, DT_PARTIAL_RESULT) && polys.back() == endRef) return NavMeshPathStatus::PathComplete;
    float pt[3];
    // The target lies outside the last polygon here, so the path ends at that polygon's nearest
    // point to it.
    if (dtStatusSucceed(query_->closestPointOnPoly(polys.back(), V(end), pt, nullptr))) reached = {pt[0], pt[1], pt[2]};
    return NavMeshPathStatus::PathPartial;
}

// Pulls the polygon chain tight into the corners where the path turns, with start and end
// included. At most kMaxCorners come back.
void NavWorld::StraightPath(const Vector3& start, const Vector3& end, const std::vector<dtPolyRef>& polys,
                            std::vector<Vector3>& corners) {
    corners.clear();
    if (polys.empty()) return;
    float pts[kMaxCorners * 3];
    int n = 0;
    // If the call fails n is 0, and corners stays empty.
    query_->findStraightPath(V(start), V(end), polys.data(), static_cast<int>(polys.size()), pts, nullptr, nullptr, &n,
                             kMaxCorners, 0);
    corners.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
}

bool NavWorld::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    // Cleared up front, so that each early return below leaves an invalid path without corners.
    path.ClearCorners();
    if (!hasMesh()) return false;
    const dtQueryFilter filter = Filter(areaMask);
    Vector3 start, end;
    // Both points are first moved onto the mesh within the search box of the baked settings, so
    // the path can start and end a little beside the points asked for.
    const dtPolyRef startRef = Nearest(source, baked_.queryHalfExtents, filter, start);
    const dtPolyRef endRef = Nearest(target, baked_.queryHalfExtents, filter, end);
    if (!startRef || !endRef) return false;
    // The buffer is a member that keeps its memory between calls; two computations on one NavWorld
    // must not overlap.
    std::vector<dtPolyRef>& polys = corridorScratch_;
    Vector3 reached;
    const NavMeshPathStatus status = FindPath(startRef, start, endRef, end, filter, polys, reached);
    if (status == NavMeshPathStatus::PathInvalid) return false;
    // Uses reached rather than end, so a partial path stops on its last polygon instead of leaving
    // the mesh.
    StraightPath(start, reached, polys, path.corners_);
    path.status_ = status;
    // A partial path also returns true; callers tell the two apart by the status.
    return true;
}

}  // namespace engine
