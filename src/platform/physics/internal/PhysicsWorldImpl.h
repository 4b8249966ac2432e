// Internal to the physics sources: the Bullet side of PhysicsWorld. One proxy per collider and
// per body in the world; Bullet objects point back at their proxy (user index and pointer).
//
// Bookkeeping costs, so that scenes of any size load, play and unload in linear time:
//   - proxies live in slot vectors in attach order; a detach empties the slot (O(1)) and the
//     slots are compacted, keeping the order, at the next rebuild once half of them are empty;
//   - changes are queued on dirty lists and rebuilt once, in attach order, before the next step
//     or query (never a walk over every collider per change);
//   - a body knows its member colliders; a collider caches the MonoBehaviours that receive its
//     messages, checked against its objects' component lists before each use;
//   - touching pairs carry both colliders' attach serials: a pair whose collider left the world
//     (or left and came back) is stale and skipped, so a detach does not walk the pair list.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/physics/internal/PhysicsWorldImpl.h is internal to the engine"
#endif

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace engine {

// Tags in btCollisionObject::userIndex telling what the user pointer is.
inline constexpr int kStandaloneTag = 1;  // ColliderProxy*
inline constexpr int kBodyTag = 2;        // BodyProxy*

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

struct BodyProxy;

// The MonoBehaviours on a collider's object and on its body's object (when another one), in
// component order. Valid while both component lists are as they were: a list is told by its
// length and its newest instance id, which is sound because a component only ever joins an
// object when it is made (ids grow with every object made), so any addition raises the newest
// id and a removal alone shortens the list.
struct ReceiverCache {
    struct Stamp {
        std::size_t count = 0;
        std::int64_t newest = 0;
        std::int64_t objectId = 0;  // which object the list belongs to; 0: none
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Of(const GameObject* go);
    Stamp own, body;
    std::vector<MonoBehaviour*> candidates;
    bool valid = false;
};

struct ColliderProxy {
    Collider* collider = nullptr;  // null once detached (the slot is then empty)
    std::uint64_t serial = 0;      // attach order in this world; never reused
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // when standalone
    BodyProxy* body = nullptr;                  // when part of a body
    Ref<Rigidbody> attachedRb;
    Vector3 builtScale;
    Vector3 lastPos;
    Quaternion lastRot;
    std::uint64_t syncedVersion = 0;  // the transform's chain version when scale and pose were read
    int lastLayer = 0;
    bool dirty = false;  // queued on Impl::dirtyColliders
    bool awake = false;  // standalone and queued on Impl::awakeStatics for the next step
    bool warnedMesh = false;
    ReceiverCache receivers;
};

struct BodyProxy {
    Rigidbody* rb = nullptr;  // null once detached
    std::uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> members;  // the colliders moving with this body, by serial
    Vector3 lastPos;
    Quaternion lastRot;
    int lastLayer = 0;
    Vector3 preStepVelocity;
    btVector3 preStepOrigin;
    float sweptRadius = 0;  // metres; above 0 when continuous detection is on
    bool dirty = false;     // queued on Impl::dirtyBodies
    bool activeBeforeStep = true;
    bool sleepWhenBuilt = false;  // Sleep() asked for before the body was built
    bool awakeQueued = false;     // kinematic and queued on Impl::awakeKinematics
};

// The one filter of every query: which colliders a ray, sweep or overlap may report.
struct QueryFilter {
    int layerMask = -1;
    bool hitTriggers = true;
    bool Accepts(const Collider* c) const {
        if (!c) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        return (layerMask & (1 << c->gameObject().layer())) != 0;
    }
    // Broadphase test: standalone colliders are judged whole; a body's children are judged one
    // by one in the narrow phase.
    bool MayHit(const btBroadphaseProxy* proxy) const;
};

// Decides which pairs Bullet looks at: layers, ignored pairs and the rule that only pairs with a
// dynamic body, or a trigger and some body, interact.
struct PairFilter final : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Whether the object takes part in this step as awake: a body Bullet has not put to sleep, or a
// static collider added or moved since the last step.
bool AwakeInStep(const btCollisionObject* o);

// Bullet collides a pair when either side is active, and to it static colliders always are; this
// also skips a sleeping body against a static collider that has not moved.
struct RestAwareDispatcher final : btCollisionDispatcher {
    explicit RestAwareDispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return (AwakeInStep(a) || AwakeInStep(b)) && btCollisionDispatcher::needsCollision(a, b);
    }
};

// Bullet works out the box of every active object each step, and to it static colliders always
// are; the world moves those itself (and updates their boxes when it does), so only awake bodies'
// boxes are worked out here.
struct RestAwareWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    // Bullet damps and predicts the motion of every dynamic body each step, asleep or not; a body
    // asleep and still is left as it is (damping leaves it unchanged, and only awake bodies' predicted
    // poses are used).
    void predictUnconstraintMotion(btScalar timeStep) override;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    RestAwareDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    // The broadphase walk of sphere overlaps; kept so an overlap query allocates nothing.
    btAlignedObjectArray<const btDbvtNode*> overlapStack;
    btSequentialImpulseConstraintSolver solver;
    RestAwareWorld world;
    PairFilter filter;

    // Slots in attach order; an empty slot is a detached proxy waiting for compaction.
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::size_t deadColliders = 0, deadBodies = 0;
    std::uint64_t nextSerial = 0;
    std::vector<ColliderProxy*> dirtyColliders;
    std::vector<BodyProxy*> dirtyBodies;
    std::vector<ColliderProxy*> rebuilding;  // scratch of RebuildDirty
    std::vector<BodyProxy*> rebuildingBodies;
    long lastSyncFrame = -1;
    // Static colliders added or moved since the last step: awake for the next one, so that
    // Bullet collides them with sleeping bodies; they go back to sleep after it.
    std::vector<ColliderProxy*> awakeStatics;
    // The same for kinematic bodies moved since the last step (Bullet never puts them to sleep
    // itself: to it they are static).
    std::vector<BodyProxy*> awakeKinematics;
    // Bodies asleep after the last step (or put to sleep since): when none is, nothing needs
    // waking around a change.
    int sleepingBodies = 0;
    // Moves whenever an object enters or leaves Bullet's world (built, rebuilt, reinserted,
    // taken out): what is known of the world's members holds until it does.
    std::uint64_t membership = 1;
    // The Bullet objects carrying a collider on a mask's layers, for masks that pick out only a
    // few (a character looking for the player): a sphere overlap tests those directly instead of
    // walking the broadphase tree. Kept per mask until the membership or any object's layer
    // changes.
    // Held in place, so that a mask first asked about in play allocates nothing.
    struct FewObjects {
        static constexpr std::size_t kMost = 4;
        int mask = 0;
        std::uint64_t membership = 0, layerChanges = 0;
        bool few = false;
        std::size_t count = 0;
        std::array<btCollisionObject*, kMost> objects{};
        btCollisionObject* const* begin() const { return objects.data(); }
        btCollisionObject* const* end() const { return objects.data() + count; }
    };
    std::array<FewObjects, 8> fewObjects;
    std::size_t fewObjectMasks = 0;

    // Pairs are keyed by the two colliders' instance ids, smaller first: ids are never reused,
    // and their order (creation order) keeps notifications in the same order from run to run.
    using Key = std::pair<std::int64_t, std::int64_t>;
    static Key MakeKey(const Collider* a, const Collider* b) {
        const std::int64_t ia = a->GetInstanceID(), ib = b->GetInstanceID();
        return ia < ib ? Key{ia, ib} : Key{ib, ia};
    }

    struct PairState {
        Key key;
        Ref<Collider> a, b;  // a has the smaller id
        std::uint64_t serialA = 0, serialB = 0;
        bool trigger = false;
        std::size_t firstContact = 0, contactCount = 0;  // in the set's contact list, oriented for a
        bool resting = false;  // neither side awake: touching still, but no stays and no points
        // Both colliders still in the world since the pair was seen.
        bool Live() const;
    };
    // The touching pairs of one step, sorted by key, with their contact points. Two sets are
    // swapped step by step and cleared keeping their capacity, so a steady scene allocates
    // nothing here.
    struct PairSet {
        std::vector<PairState> pairs;
        std::vector<ContactPoint> contacts;
        void clear() {
            pairs.clear();
            contacts.clear();
        }
        // The pair at `index` while it is live, else null.
        const PairState* Live(std::size_t index) const {
            return index < pairs.size() && pairs[index].Live() ? &pairs[index] : nullptr;
        }
    };
    PairSet pairs;      // as of the last step
    PairSet nextPairs;  // scratch for the step being collected
    // Colliders told to pass through each other, by key and by key reversed, so that a collider
    // leaving the world drops its entries without a walk over all of them.
    std::set<Key> ignoredPairs, ignoredPairsReversed;

    // A manifold's collider pair, gathered before the pairs are built so that manifolds of one
    // pair (compound children) can be merged in manifold order.
    struct ManifoldPair {
        Key key;
        int manifold = 0;
        Collider* c0 = nullptr;  // on the manifold's body 0
        Collider* c1 = nullptr;
        bool resting = false;
        bool operator<(const ManifoldPair& o) const { return key != o.key ? key < o.key : manifold < o.manifold; }
    };
    std::vector<ManifoldPair> manifoldPairs;

    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        std::size_t pair = 0;  // enters and stays: index in `pairs`, which no handler reshapes
        Ref<Collider> a, b;    // exits only: the pair is no longer in `pairs`
    };
    std::vector<Event> events;
    // Reused by every message: who receives it, and what a contact message carries.
    std::vector<Ref<MonoBehaviour>> receivers;
    Collision collision;
    bool notifying = false;

    // ------------------------------------------------------------ look-ups
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w);
    // In the world, switched on and on an active object.
    static bool InWorld(const Collider* c);
    bool HitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers_);
    }
    QueryFilter Filter(int layerMask, QueryTriggerInteraction q) const { return {layerMask, HitTriggers(q)}; }
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const;
    bool IsIgnored(const Collider* a, const Collider* b) const;

    // ------------------------------------------------------------ building (PhysicsWorldBuild.cpp)
    void AttachCollider(Collider* c);
    void DetachCollider(Collider* c);
    void AttachBody(Rigidbody* rb);
    void DetachBody(Rigidbody* rb);
    void MarkDirty(ColliderProxy& cp);
    void MarkDirty(BodyProxy& bp);
    // Colliders on the object and below decide afresh where they belong (a body came or went).
    void MarkSubtree(GameObject& go);
    std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& cp, const Vector3& scale);
    static btTransform ShapePose(const Collider& c);
    void AddStandalone(btCollisionObject* o);
    // Takes the collider's static object out of the world; with `wake` the bodies around it wake
    // (what rested on it falls).
    void RemoveStandalone(ColliderProxy& cp, bool wake = true);
    void UnhookBody(BodyProxy& bp);
    void LeaveBody(ColliderProxy& cp);
    void JoinBody(ColliderProxy& cp, BodyProxy& bp);
    void RebuildCollider(ColliderProxy& cp);
    void RebuildBody(BodyProxy& bp);
    void ApplySettings(BodyProxy& bp);
    // Objects re-enter the broadphase so the pair filter judges them afresh.
    void Reinsert(btCollisionObject* o, bool wake = true);
    void ReinsertAll();

    // ------------------------------------------------------------ sleeping (PhysicsWorld.cpp)
    void ApplySleepThresholds(btRigidBody& b) const;
    void WakeStatic(ColliderProxy& cp);
    // A dynamic body wakes (and its island with it); a kinematic one for the next step.
    void Wake(BodyProxy& bp);
    // After a step: the statics and kinematic bodies woken for it sleep again.
    void SettleStatics();
    // Wakes the sleeping bodies whose boxes meet the object's (or the box), the object aside.
    void WakeAround(const btCollisionObject* o);
    void WakeAround(const btVector3& lo, const btVector3& hi, const btCollisionObject* except);
    void RebuildDirty();
    void CompactIfSparse();

    // ------------------------------------------------------------ queries (PhysicsWorldQueries.cpp)
    // The objects the mask can report, when they are few; else null.
    const FewObjects* FewObjectsOf(int mask);

    // ------------------------------------------------------------ syncing (PhysicsWorldSync.cpp)
    void SyncTransforms();
    void SyncBody(BodyProxy& bp);
    void ApplyPendingForces();
    void RecordPreStep();
    void ClampFastBodies();
    void WriteBack();
    // Queries see structural changes at once and transform moves once per frame.
    void PrepareQuery();

    // ------------------------------------------------------------ messages (PhysicsWorldContacts.cpp)
    void CollectPairs(PairSet& now);
    Vector3 PreStepVelocity(const Collider* c) const;
    void Receivers(Collider* c);
    bool FillCollision(const Event& e, Collider* self, Collider* other, bool selfIsA);
    void Send(const Event& e);
    void Notify();
    void ForgetIgnored(const Collider* c);
    int LivePairCount() const;
};

}  // namespace engine
