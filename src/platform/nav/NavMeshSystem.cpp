/*
 * Keeps one baked navigation mesh in step with the loaded scenes and answers position and path
 * queries on it. Rebuild gathers the triangles of the NavMeshSource objects and the holes of the
 * carving obstacles, hands both to NavWorld and then refreshes the agents. Between bakes,
 * ApplyObstacleChanges compares the obstacles with the holes last cut and rebakes the tiles that
 * differ; Update runs it before agents move, and queries run it through ReadyForQuery. The hole
 * list in world_->carves is shared state that must be current before a tile is baked.
 */
#include "platform/nav/internal/NavMeshSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/internal/NavBakeCache.h"
#include "platform/nav/internal/NavWorld.h"

namespace engine {

namespace {

// The obstacle has moved, turned or changed size enough for its hole to follow.
bool Moved(const NavCarve& applied, const NavCarve& now, float threshold) {
    // The distance is taken from where the hole was last cut, not from the last frame, so slow
    // drift adds up: with a threshold of 0.1, two moves of 0.06 the same way give 0.12 and the
    // hole follows.
    if (Vector3::Distance(applied.worldCenter, now.worldCenter) > threshold) return true;
    if (Quaternion::Angle(applied.rotation, now.rotation) > 1.0f) return true;
    // This is a squared length, so 1e-6 stands for a change of about 0.001 metres in world size.
    return (applied.worldSize - now.worldSize).sqrMagnitude() > 1e-6f;
}

std::pair<Vector3, Vector3> Box(const NavCarve& c) {
    return {{c.bmin[0], c.bmin[1], c.bmin[2]}, {c.bmax[0], c.bmax[1], c.bmax[2]}};
}

}  // namespace

namespace {
// Kept bakes live in the data folder when the engine has one.
std::filesystem::path BakeFolder() {
    const Engine* e = Engine::TryCurrent();
    return e && !e->settings().dataDir.empty() ? e->settings().dataDir / "navmesh" : std::filesystem::path{};
}
}  // namespace

NavMeshSystem::NavMeshSystem()
    : world_(std::make_unique<NavWorld>()), bakes_(std::make_unique<NavBakeCache>(BakeFolder())) {}
// Defined here, where NavWorld and NavBakeCache are complete types, because unique_ptr needs that
// to delete them.
NavMeshSystem::~NavMeshSystem() = default;

NavMeshSystem& NavMeshSystem::Get() { return *Engine::Current().GetOrAddSystem<NavMeshSystem>(); }

const NavMeshBuildSettings& NavMeshSystem::buildSettings() const { return world_->settings; }

// The new values wait in world_->settings until the next Bake copies them; until then the present
// mesh, and holes cut into it, keep the settings it was baked with.
void NavMeshSystem::SetBuildSettings(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings s = in;
    bool clamped = false;
    auto atLeast = [&clamped](float& v, float lo) {
        // The negated test is also true for NaN, which is then replaced by the lower limit.
        if (!(v >= lo)) v = lo, clamped = true;
    };
    atLeast(s.agentRadius, 0.0f);
    atLeast(s.agentHeight, 0.1f);
    atLeast(s.agentClimb, 0.0f);
    atLeast(s.cellSize, 0.02f);
    atLeast(s.cellHeight, 0.01f);
    atLeast(s.minRegionArea, 0.0f);
    if (!(s.agentSlope >= 0 && s.agentSlope <= 89))
        s.agentSlope = Mathf::Clamp(s.agentSlope, 0.0f, 89.0f), clamped = true;
    if (s.tileSize < 16 || s.tileSize > 1024) s.tileSize = Mathf::Clamp(s.tileSize, 16, 1024), clamped = true;
    if (clamped) Debug::LogWarning("NavMesh build settings: values out of range were clamped");
    world_->settings = s;
}

bool NavMeshSystem::hasMesh() const { return world_->hasMesh(); }

bool NavMeshSystem::Rebuild() {
    const auto started = std::chrono::steady_clock::now();
    std::vector<Vector3> corners;
    std::vector<int> areas;
    for (NavMeshSource* src : FindObjectsOfType<NavMeshSource>()) {
        int area = src->area;
        if (area < 0 || area > 15) {
            Debug::LogError("NavMeshSource '" + src->gameObject().name() + "': area " + std::to_string(area) +
                            " is outside 0..15; baked as Walkable");
            area = 0;
        }
        // One area is added per triangle, so areas[i] belongs to corners 3i to 3i + 2: a source
        // that appends 6 corners adds 2 entries. Bake relies on the two lists staying in step.
        const std::size_t before = corners.size();
        if (src->AppendWorldTriangles(corners)) areas.resize(areas.size() + (corners.size() - before) / 3, area);
    }
    // Holes are cut with the settings of this bake.
    world_->carves.clear();
    // The holes must be listed before Bake, which cuts them into the tiles and makes them part of
    // the cache key. Each is taken from the obstacle's present pose, whatever its move threshold.
    for (NavMeshObstacle* o : obstacles_)
        if (o->carving()) world_->carves.push_back(NavWorld::MakeCarve(*o, world_->settings));

    // Bake resets lastBake_ at its start, so the elapsed time has to be written after it.
    const bool ok = world_->Bake(corners, areas, lastBake_, bakes_.get());
    lastBake_.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (corners.empty()) {
        Debug::Log("NavMesh: no static geometry in the loaded scenes; the navigation mesh is empty");
    } else if (!ok) {
        Debug::LogWarning("NavMesh: " + std::to_string(lastBake_.triangles) +
                          " triangles gave no walkable surface; the navigation mesh is empty");
    } else {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1f", lastBake_.milliseconds);
        Debug::Log(std::string(lastBake_.fromCache ? "NavMesh: reused the kept bake of " : "NavMesh: baked ") +
                   std::to_string(lastBake_.polygons) + " polygons in " + std::to_string(lastBake_.tiles) +
                   " tiles from " + std::to_string(lastBake_.triangles) + " triangles in " + ms + " ms");
        warnedNoMesh_ = false;
    }
    // A failed bake has dropped the old mesh as well, so agents are refreshed whatever the result.
    for (NavMeshAgent* a : agents_) a->Refresh(*world_);
    return ok;
}

void NavMeshSystem::OnSceneLoaded(Scene& /*scene*/) { Rebuild(); }

bool NavMeshSystem::ApplyObstacleChanges() {
    if (!world_->hasMesh()) return false;
    // Every frame asks: most of the time no obstacle has moved, and that is told from the
    // transforms' versions without working out any hole.
    std::size_t carving = 0;
    bool same = true;
    for (NavMeshObstacle* o : obstacles_) {
        if (!o->carving()) continue;
        ++carving;
        const auto it = std::find_if(world_->carves.begin(), world_->carves.end(),
                                     [o](const NavCarve& c) { return c.ownerId == o->GetInstanceID(); });
        // The box's own centre and size are compared beside the transform's version because they
        // are fields of the obstacle, not of its transform.
        if (it == world_->carves.end() || it->version != o->transform().chainVersion() ||
            it->localCenter != o->center() || it->localSize != o->size()) {
            same = false;
            break;
        }
    }
    // The count catches obstacles that left the list or stopped carving: the loop above passes
    // them by, but their holes are still in carves.
    if (same && carving == world_->carves.size()) return false;
    const NavMeshBuildSettings& s = world_->bakedSettings();
    std::vector<std::pair<Vector3, Vector3>> dirty;
    std::vector<NavCarve> next;
    for (NavMeshObstacle* o : obstacles_) {
        if (!o->carving()) continue;
        NavCarve now = NavWorld::MakeCarve(*o, s);
        auto it = std::find_if(world_->carves.begin(), world_->carves.end(),
                               [&](const NavCarve& c) { return c.ownerId == now.ownerId; });
        if (it == world_->carves.end()) {
            dirty.push_back(Box(now));
            next.push_back(std::move(now));
        } else if (Moved(*it, now, o->carvingMoveThreshold())) {
            // The old box is rebaked to fill the former hole and the new box to cut the next one;
            // the two can lie in different tiles.
            dirty.push_back(Box(*it));
            dirty.push_back(Box(now));
            next.push_back(std::move(now));
        } else {
            // Not far enough to cut again: the hole stays where it was cut, and the obstacle is
            // not looked at again until it moves on.
            next.push_back(*it);
            next.back().version = now.version;
            next.back().localCenter = now.localCenter;
            next.back().localSize = now.localSize;
        }
    }
    for (const NavCarve& c : world_->carves) {
        const bool kept =
            std::any_of(next.begin(), next.end(), [&](const NavCarve& n) { return n.ownerId == c.ownerId; });
        if (!kept) dirty.push_back(Box(c));
    }
    // Tiles are baked from carves, so the new list goes in before the rebuild. It is stored even
    // when nothing is dirty, since it carries the versions that let the next call leave early.
    world_->carves = std::move(next);
    if (dirty.empty()) return false;
    world_->RebuildTilesTouching(dirty);
    // Polygon refs changed: agents stand on the new polygons at once and plan their paths anew.
    for (NavMeshAgent* a : agents_) a->Refresh(*world_);
    return true;
}

bool NavMeshSystem::ReadyForQuery() {
    ApplyObstacleChanges();
    if (world_->hasMesh()) return true;
    // One warning is enough until a bake succeeds, which clears the flag in Rebuild.
    if (!warnedNoMesh_) {
        Debug::LogWarning("NavMesh: no navigation mesh is baked; navigation queries fail until one is");
        warnedNoMesh_ = true;
    }
    return false;
}

bool NavMeshSystem::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    // Negative and NaN distances both fail this test, before any pending obstacle change is
    // applied.
    if (!(maxDistance >= 0) || !ReadyForQuery()) return false;
    const dtQueryFilter filter = NavWorld::Filter(areaMask);
    Vector3 pt;
    const Vector3 ext{maxDistance, maxDistance, maxDistance};
    const dtPolyRef ref = world_->Nearest(source, ext, filter, pt, maxDistance);
    if (!ref) return false;
    unsigned char area = 0;
    world_->mesh()->getPolyArea(ref, &area);
    hit.position = pt;
    hit.normal = Vector3::up();
    hit.distance = Vector3::Distance(source, pt);
    // The bit has the same meaning as in an area mask: area 3 gives 8, so the result can be passed
    // back as a filter.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavMeshSystem::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    if (!ReadyForQuery()) {
        // A reused path object would otherwise still show the corners of its previous computation.
        path.ClearCorners();
        return false;
    }
    return world_->CalculatePath(source, target, areaMask, path);
}

void NavMeshSystem::Update() {
    if (!world_->hasMesh()) return;
    ApplyObstacleChanges();
    const float dt = Time::deltaTime();
    // Agents do not add or remove agents while they move, so the list is stable here.
    for (NavMeshAgent* a : agents_)
        if (a->isActiveAndEnabled()) a->Simulate(*world_, dt);
}

void NavMeshSystem::AddAgent(NavMeshAgent* a) {
    // An agent listed twice would be simulated twice in each update.
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}

void NavMeshSystem::RemoveAgent(NavMeshAgent* a) { std::erase(agents_, a); }

void NavMeshSystem::AddObstacle(NavMeshObstacle* o) {
    if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
}

// The mesh is not touched here; the next ApplyObstacleChanges finds a hole without an owner and
// rebakes its tiles.
void NavMeshSystem::RemoveObstacle(NavMeshObstacle* o) { std::erase(obstacles_, o); }

}  // namespace engine
