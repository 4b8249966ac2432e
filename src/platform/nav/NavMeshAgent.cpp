/*
 * Moves an agent along a Detour path corridor, one step per navigation update. Simulate fixes the
 * order: Refresh places the agent again if the mesh generation changed, ComputePath turns a
 * pending destination into a corridor, Advance walks its corners, Turn faces the motion, and the
 * transform is written last. position_ is the simulated position; lastWritten_ is what the agent
 * last put into the transform, so a gap between that and the transform reveals an outside move.
 * SetDestination only records a request, and wantsPath_ keeps it alive when a mesh change discards
 * the corridor.
 */
#include "platform/nav/NavMeshAgent.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/nav/internal/NavMeshSystem.h"
#include "platform/nav/internal/NavWorld.h"

namespace engine {

namespace {

constexpr int kLookAhead = 32;    // corners read ahead each step
constexpr float kArrive = 0.01f;  // metres short of the stopping point that count as arrived

const float* V(const Vector3& v) { return &v.x; }
Vector3 At(const float* p) { return {p[0], p[1], p[2]}; }

std::string Where(const Vector3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

// Fixed buffers for findCorners, so reading the path ahead allocates nothing. Only the first n
// entries are filled.
struct Corners {
    float pts[kLookAhead * 3];
    unsigned char flags[kLookAhead];
    dtPolyRef refs[kLookAhead];
    int n = 0;
    Vector3 operator[](int i) const { return At(&pts[i * 3]); }
};

// Metres from `from` through the corners to the end of the corridor.
float Remaining(const Vector3& from, const Corners& c, const dtPathCorridor& corridor) {
    // With no corners the sum stays 0. Standing at x = 0 with corners at x = 3 and x = 5 on one
    // line, it is 3 + 2 = 5.
    float sum = 0;
    Vector3 p = from;
    for (int i = 0; i < c.n; ++i) {
        sum += Vector3::Distance(p, c[i]);
        p = c[i];
    }
    // Beyond the look-ahead the straight line to the end is a lower bound of the rest.
    if (c.n == kLookAhead && !(c.flags[c.n - 1] & DT_STRAIGHTPATH_END))
        sum += Vector3::Distance(p, At(corridor.getTarget()));
    return sum;
}

}  // namespace

NavMeshAgent::NavMeshAgent() : core_(std::make_unique<NavAgentCore>()) {
    core_->corridor.init(NavWorld::kMaxPathPolys);
}

// Defaulted here because the header only forward-declares NavAgentCore, and unique_ptr needs the
// complete type to delete it.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    position_ = transform().position();
    lastWritten_ = position_;
    core_->placed = false;
    // Forgets the last mesh seen, so an agent enabled before the first bake is placed by Refresh
    // once the world's generation differs from -1.
    core_->generation = -1;
    NavMeshSystem& sys = NavMeshSystem::Get();
    sys.AddAgent(this);
    if (sys.hasMesh()) Place(sys.world(), position_);
}

void NavMeshAgent::OnDisable() {
    // NavMeshSystem::Get() would add a missing system, so the lookup here creates nothing: the
    // engine or the system may already be gone.
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->GetSystem<NavMeshSystem>()) s->RemoveAgent(this);
    core_->placed = false;
    wantsPath_ = pathPending_ = hasPath_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    remainingDistance_ = 0;
    ClearMotion();
}

bool NavMeshAgent::Place(NavWorld& world, const Vector3& at) {
    // Recorded even when no polygon is found below, so Refresh does not repeat a failed search
    // until the mesh changes again.
    core_->generation = world.generation();
    Vector3 pt;
    const dtPolyRef ref = world.Nearest(at, world.bakedSettings().queryHalfExtents, NavWorld::Filter(areaMask_), pt);
    if (!ref) {
        core_->placed = false;
        if (!warnedOffMesh_)
            Debug::LogWarning("NavMeshAgent '" + gameObject().name() + "': no navigation mesh within reach of " +
                              Where(at) + "; the agent is not on the mesh");
        warnedOffMesh_ = true;
        return false;
    }
    warnedOffMesh_ = false;
    // The corridor shrinks to the one polygon under the agent. Refresh and Simulate therefore set
    // pathPending_ after placing when a destination is still wanted.
    core_->corridor.reset(ref, V(pt));
    core_->placed = true;
    position_ = pt;
    if (updatePosition_) {
        transform().SetPosition(pt);
        // Without this the next Simulate would take the snap to the mesh for an outside move.
        lastWritten_ = pt;
    }
    return true;
}

void NavMeshAgent::Refresh(NavWorld& world) {
    if (core_->generation == world.generation()) return;
    // While the agent drives its object, the transform says where it stands; otherwise the object
    // may be elsewhere and only position_ counts.
    Place(world, updatePosition_ ? transform().position() : position_);
    // The search waits for ComputePath, so several mesh changes before the next Simulate cost one
    // path search.
    if (wantsPath_) pathPending_ = true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isActiveAndEnabled() || !core_->placed) {
        Debug::LogError(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh. (" +
            gameObject().name() + ")");
        return false;
    }
    // An earlier path stays in force until ComputePath runs, so hasPath_ and remainingDistance_
    // describe the previous destination until then.
    destination_ = target;
    wantsPath_ = true;
    pathPending_ = true;
    return true;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    if (!isOnNavMesh()) {
        Debug::LogError("\"CalculatePath\" can only be called on an active agent that has been placed on a NavMesh. (" +
                        gameObject().name() + ")");
        path.ClearCorners();
        return false;
    }
    // The system applies waiting obstacle changes before it searches, so this call can itself
    // place agents again.
    return NavMeshSystem::Get().CalculatePath(position_, target, areaMask_, path);
}

void NavMeshAgent::ResetPath() {
    wantsPath_ = pathPending_ = hasPath_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    remainingDistance_ = 0;
    ClearMotion();
    // Keeps the polygon the agent stands on and drops those ahead of it.
    if (core_->placed) core_->corridor.reset(core_->corridor.getFirstPoly(), V(position_));
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) {
        Debug::LogError("NavMeshAgent '" + gameObject().name() + "': Warp needs an active and enabled agent");
        return false;
    }
    // Cleared before the placement, so the old path is gone even when no mesh is within reach.
    ResetPath();
    NavMeshSystem& sys = NavMeshSystem::Get();
    if (!Place(sys.world(), position)) return false;
    // Place writes the transform only while updatePosition_ is on; a warp moves the object either
    // way.
    transform().SetPosition(position_);
    lastWritten_ = position_;
    return true;
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
    // While there is a path, only the magnitude carries over: Advance eases it towards the desired
    // speed and overwrites velocity_ with the path's heading. (3, 0, 4) starts from speed 5.
    velocity_ = v;
    currentSpeed_ = v.magnitude();
}

bool NavMeshAgent::isOnNavMesh() const { return isActiveAndEnabled() && core_->placed; }

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    if (!hasPath_ || !core_->placed) return p;
    const dtPathCorridor& c = core_->corridor;
    // Corners are worked out afresh from the corridor, so each call with a path allocates. The
    // status is that of the last path search.
    std::vector<dtPolyRef> polys(c.getPath(), c.getPath() + c.getPathCount());
    std::vector<Vector3> corners;
    NavMeshSystem::Get().world().StraightPath(position_, At(c.getTarget()), polys, corners);
    NavWorld::SetPath(p, std::move(corners), pathStatus_);
    return p;
}

void NavMeshAgent::ClearMotion() {
    currentSpeed_ = 0;
    velocity_ = desiredVelocity_ = Vector3::zero();
}

void NavMeshAgent::Simulate(NavWorld& world, float dt) {
    Refresh(world);
    // Something else moved the object while the agent drives it: the agent goes along.
    if (updatePosition_ && (transform().position() - lastWritten_).sqrMagnitude() > 1e-6f) {
        // The threshold is a squared length, so 1e-6 lets differences up to 1 mm pass as rounding.
        Place(world, transform().position());
        if (wantsPath_) pathPending_ = true;
    }
    // An agent off the mesh keeps its pending request, which is planned once a later placement
    // succeeds.
    if (!core_->placed) return;
    if (pathPending_) ComputePath(world);
    if (dt > 0) {
        Advance(world, dt);
        Turn(dt);
    }
    if (updatePosition_) {
        transform().SetPosition(position_);
        lastWritten_ = position_;
    }
}

void NavMeshAgent::ComputePath(NavWorld& world) {
    pathPending_ = false;
    const dtQueryFilter filter = NavWorld::Filter(areaMask_);
    dtPathCorridor& corridor = core_->corridor;
    const dtPolyRef startRef = corridor.getFirstPoly();
    Vector3 end, reached;
    // Scratch space belonging to the world and shared by its agents; setCorridor copies the
    // polygons out before another search can overwrite them.
    std::vector<dtPolyRef>& polys = world.corridorScratch();
    const dtPolyRef endRef = world.Nearest(destination_, world.bakedSettings().queryHalfExtents, filter, end);
    const NavMeshPathStatus status = endRef ? world.FindPath(startRef, position_, endRef, end, filter, polys, reached)
                                            : NavMeshPathStatus::PathInvalid;
    // Dropping the old path first means a failed search leaves the agent on its own polygon with
    // nothing ahead.
    corridor.reset(startRef, V(position_));
    pathStatus_ = status;
    if (status == NavMeshPathStatus::PathInvalid) {
        hasPath_ = false;
        remainingDistance_ = 0;
        ClearMotion();
        return;
    }
    // The target is the point the search reached, which on a partial path is not the destination.
    corridor.setCorridor(V(reached), polys.data(), static_cast<int>(polys.size()));
    hasPath_ = true;
    Corners c;
    c.n = corridor.findCorners(c.pts, c.flags, c.refs, kLookAhead, world.query(), &filter);
    // Set here because Advance does not run when dt is 0, and pathPending_ is already false for
    // anyone reading the distance.
    remainingDistance_ = Arrived(Remaining(position_, c, corridor));
}

void NavMeshAgent::Advance(NavWorld& world, float dt) {
    if (!hasPath_) {
        ClearMotion();
        return;
    }
    const dtQueryFilter filter = NavWorld::Filter(areaMask_);
    dtPathCorridor& corridor = core_->corridor;
    Corners c;
    c.n = corridor.findCorners(c.pts, c.flags, c.refs, kLookAhead, world.query(), &filter);
    const float remaining = Remaining(position_, c, corridor);
    // Negative once the agent is inside the stopping distance; desired then stays 0.
    const float toStop = remaining - stoppingDistance_;

    float desired = 0;
    if (!isStopped_ && toStop > kArrive) {
        // With acceleration 8 and 1 m to go, the braking cap is sqrt(2 * 8 * 1) = 4 m/s, so a
        // speed_ of 3.5 still stands. With 0.5 m to go it is sqrt(8), about 2.83, and the agent
        // slows down.
        desired = speed_;
        // The fastest speed from which `acceleration` still halts the agent at the stopping point.
        if (autoBraking_) desired = std::min(desired, std::sqrt(2.0f * acceleration_ * toStop));
    }
    currentSpeed_ = Mathf::MoveTowards(currentSpeed_, desired, acceleration_ * dt);
    // A braking agent settles on the stopping point; any agent stops at the end of its path.
    const float limit = (autoBraking_ && !isStopped_) ? std::max(0.0f, toStop) : remaining;
    float step = currentSpeed_ * dt;
    // Keeps a long frame from overshooting: 3.5 m/s over 0.1 s is 0.35 m, cut to 0.2 if that is
    // all the limit allows.
    if (step >= limit) {
        step = limit;
        currentSpeed_ = 0;
    }
    // The last centimetre is covered at once: a quick deceleration must not strand the agent
    // just short of the point where it counts as arrived.
    if (!isStopped_ && toStop > 0 && toStop <= kArrive) {
        step = toStop;
        currentSpeed_ = 0;
    }

    // Serves when the step is too short to enter the loop; otherwise the last leg walked gives the
    // direction of velocity_.
    Vector3 heading = c.n > 0 ? (c[0] - position_).normalized() : Vector3::zero();
    float left = step;
    Vector3 p = position_;
    // Spends the step leg by leg. With a step of 0.5 m and the first corner 0.3 m away, 0.3
    // reaches the corner and the other 0.2 goes towards the next one.
    for (int i = 0; i < c.n && left > 1e-6f; ++i) {
        const Vector3 k = c[i];
        const float d = Vector3::Distance(p, k);
        const Vector3 target = d <= left ? k : p + (k - p) * (left / d);
        if (d > 1e-6f) heading = (k - p) / d;
        // Detour slides the position along the mesh surface and updates the corridor's first
        // polygons, so the result is read back instead of assuming `target` was reached.
        corridor.movePosition(V(target), world.query(), &filter);
        p = At(corridor.getPos());
        left -= std::min(d, left);
    }
    position_ = At(corridor.getPos());
    velocity_ = heading * currentSpeed_;
    desiredVelocity_ = (c.n > 0 ? (c[0] - position_).normalized() : heading) * desired;
    remainingDistance_ = Arrived(std::max(0.0f, remaining - step));
}

// With a stopping distance of 2, a remaining 2.005 is reported as 2, while 2.5 and 1.5 are
// returned unchanged.
float NavMeshAgent::Arrived(float remaining) const {
    // At the stopping point the game compares remainingDistance <= stoppingDistance; rounding
    // must not leave that a hair short.
    return remaining - stoppingDistance_ <= kArrive ? std::min(remaining, stoppingDistance_) : remaining;
}

void NavMeshAgent::Turn(float dt) {
    if (!updateRotation_) return;
    // Leaving out the vertical part keeps the object upright on slopes.
    const Vector3 flat{velocity_.x, 0, velocity_.z};
    // Below 0.01 m/s (1e-4 squared) the direction means little, and a zero vector must not reach
    // LookRotation.
    if (flat.sqrMagnitude() < 1e-4f) return;
    const Quaternion target = Quaternion::LookRotation(flat);
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), target, angularSpeed_ * dt));
}

}  // namespace engine
