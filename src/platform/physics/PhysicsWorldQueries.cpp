// The physics world's queries: rays, sphere sweeps and sphere overlaps, all through one filter
// (layer mask and triggers). A query first brings the world up to date (PrepareQuery).
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/internal/SphereSweep.h"

namespace engine {

namespace {

// Rays and sweeps are cut at this length, metres, so "infinite" stays finite for Bullet.
constexpr float kMaxQueryDistance = 1.0e5f;
// A hit this close to the start is the start being inside the shape: not reported.
constexpr float kStartFraction = 1e-7f;

// NaN, zero and negative lengths become 0, which the callers take as nothing to hit. Infinity
// becomes the longest allowed length.
float QueryLength(float maxDistance) {
    if (std::isnan(maxDistance) || maxDistance <= 0) return 0;
    return std::min(maxDistance, kMaxQueryDistance);
}

Vector3 WorldNormal(const btCollisionObject* o, const btVector3& local, bool inWorldSpace) {
    // A local normal is turned by the rotation only, as a direction has no position. A zero normal
    // is returned as it is, because normalizing it would divide by zero.
    btVector3 n = inWorldSpace ? local : o->getWorldTransform().getBasis() * local;
    return FromBt(n.length2() > 0 ? n.normalized() : n);
}

// The collider a ray or sweep result names: a standalone object is its collider; a body's
// child shape is told by the shape index.
Collider* HitCollider(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    // For a compound, Bullet passes the child's index in the triangle field. Without shape info -1
    // stands for no child.
    int child = shapeInfo ? shapeInfo->m_triangleIndex : -1;
    if (o->getUserIndex() == kStandaloneTag) child = -1;
    return PhysicsWorld::Impl::ColliderOf(o, child);
}

// Serves both the nearest hit and the list of all hits. What addSingleResult returns is the
// fraction at which Bullet cuts the rest of the ray, and the two modes differ in just that.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(const QueryFilter& f, bool all) : filter(f), all_(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        // A refused hit leaves the fraction unchanged, so a filtered shape at 0.2 does not hide an
        // accepted one at 0.6.
        if (!filter.Accepts(c) || r.m_hitFraction <= kStartFraction) return m_closestHitFraction;
        Hit h{r.m_hitFraction, c, WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace)};
        // The fraction stays at 1 when collecting everything, so the ray is never shortened and
        // farther hits still arrive, in no order of distance.
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        // Each accepted hit shortens the ray, so the next one reported is nearer and may simply
        // replace this one.
        best = h;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    struct Hit {
        float fraction = 1;
        Collider* collider = nullptr;
        Vector3 normal;
    };
    QueryFilter filter;
    bool all_;
    Hit best;
    std::vector<Hit> hits;
};

// Keeps the nearest hit only. Collider, normal and closest fraction are always set together and so
// belong to the same hit.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCollector(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!filter.Accepts(c) || r.m_hitFraction <= kStartFraction) return m_closestHitFraction;
        collider = c;
        normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    QueryFilter filter;
    Collider* collider = nullptr;
    Vector3 normal;
};

// A sphere's way through the broadphase, walked as Bullet's own sweep walks it (the same boxes
// met in the same order), with each shape met worked out in closed form where it is a box,
// sphere or capsule, and by Bullet otherwise. A body's shapes count one by one, as in Bullet.
struct SphereWay final : btBroadphaseRayCallback {
    // Fills the fields that Bullet's tree walk reads for its ray against box test; they must be
    // ready before the broadphase is asked.
    SphereWay(SweepCollector& cb, const btSphereShape& s, const btTransform& a, const btTransform& b)
        : collector(cb), sphere(s), from(a), to(b) {
        const btVector3 way = to.getOrigin() - from.getOrigin();
        const btVector3 dir = way.fuzzyZero() ? btVector3(0, 0, 0) : way.normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis without movement gets a very large inverse instead of a division by zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // This is the length of the way: for (3, 0, 4) the direction is (0.6, 0, 0.8) and the
        // product 1.8 + 3.2 = 5.
        m_lambda_max = dir.dot(way);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (collector.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!collector.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape->isCompound()) {
            if (SweepsInClosedForm(*shape))
                Test(o, *shape, o->getWorldTransform(), -1);
            else
                Bullet(o);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // A single child without a closed form sends the whole body to Bullet. Looking at all
        // children before testing any keeps a shape from being swept twice.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (!SweepsInClosedForm(*compound->getChildShape(i))) {
                Bullet(o);
                return true;
            }
        // A child's pose is relative to its body, so the two transforms are multiplied in this
        // order. The index goes along so that the hit can be traced to the child's collider.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            Test(o, *compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), i);
        return true;
    }
    void Test(const btCollisionObject* o, const btCollisionShape& shape, const btTransform& pose, int child) {
        SweepContact contact;
        // Only a strictly nearer contact is passed on, so of two equal fractions the first one met
        // wins. Written as a negation, the test also drops a NaN fraction.
        if (SweepSphere(shape, pose, from.getOrigin(), to.getOrigin(), sphere.getRadius(), contact) !=
                SweepOutcome::Hit ||
            !(contact.fraction < collector.m_closestHitFraction))
            return;
        // The child index is put where HitCollider looks for it. A lone shape gets no info at all,
        // which is read as -1.
        btCollisionWorld::LocalShapeInfo info{-1, child};
        btCollisionWorld::LocalConvexResult r(o, child >= 0 ? &info : nullptr, contact.normal, btVector3(0, 0, 0),
                                              contact.fraction);
        // The contact's normal is handed over as being in world space already, so it is not
        // rotated again.
        collector.addSingleResult(r, true);
    }
    void Bullet(btCollisionObject* o) {
        // Bullet reports into the same collector, so the nearest fraction so far counts for both
        // kinds of test.
        btCollisionWorld::objectQuerySingle(&sphere, from, to, o, o->getCollisionShape(), o->getWorldTransform(),
                                            collector, 0);
    }
    SweepCollector& collector;
    const btSphereShape& sphere;
    btTransform from, to;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const QueryFilter& f, const btCollisionObject* probe, std::vector<Collider*>& found)
        : filter(f), probe_(probe), out(found) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // When one collider is enough, the first find turns away all further objects before their
        // shapes are tested.
        return !(firstOnly && !out.empty()) && filter.MayHit(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap between the shapes; exactly touching, at 0, still counts as
        // overlapping.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two sides in either order, so the probe is recognised by its
        // object and the other wrapper is the one found.
        const btCollisionObjectWrapper* w = w0->getCollisionObject() == probe_ ? w1 : w0;
        Collider* c = PhysicsWorld::Impl::ColliderOfWrapper(w);
        if (!filter.Accepts(c)) return 0;
        // Several contact points can come from the same collider, which must be listed once.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe_;
    std::vector<Collider*>& out;
    bool firstOnly = false;
};

// The narrow phase's contacts, handed to the collector as Bullet's own contact test would.
struct OverlapResult final : btManifoldResult {
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, OverlapCollector& cb)
        : btManifoldResult(a, b), collector(cb) {}
    // Contacts go straight to the collector and not into a manifold. The same point serves for
    // both surfaces because the collector looks at the distance alone.
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld, btScalar depth) override {
        btManifoldPoint pt(pointInWorld, pointInWorld, normalOnBInWorld, depth);
        collector.addSingleResult(pt, m_body0Wrap, m_partId0, m_index0, m_body1Wrap, m_partId1, m_index1);
    }
    OverlapCollector& collector;
};

// Each broadphase leaf the sphere's box touches: filtered, then tested shape against shape.
// Bullet's contactTest does the same, but its tree walk allocates a stack on every call.
struct OverlapLeaves final : btDbvt::ICollide {
    OverlapLeaves(btCollisionWorld& w, btCollisionObject& p, OverlapCollector& cb)
        : world(w), probe(p), collector(cb) {}
    void Process(const btDbvtNode* leaf) override { Visit(static_cast<btBroadphaseProxy*>(leaf->data)); }
    void Visit(btBroadphaseProxy* proxy) {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!other || other == &probe || !collector.needsCollision(proxy)) return;
        const btCollisionShape* shape = other->getCollisionShape();
        if (!shape->isCompound()) {
            Test(other, shape, other->getWorldTransform(), -1);
            return;
        }
        // A body's children one by one, and only those the filter accepts: the compound
        // algorithm would allocate its child list on every query.
        auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            // Asked again for each child, since needsCollision was only asked once for the whole
            // body and an earlier child may have been the find.
            if (collector.firstOnly && !collector.out.empty()) return;
            const btCollisionShape* child = compound->getChildShape(i);
            // The body got this far because at least one of its colliders is accepted; the others
            // still have to be sorted out here.
            if (!collector.filter.Accepts(static_cast<const Collider*>(child->getUserPointer()))) continue;
            Test(other, child, other->getWorldTransform() * compound->getChildTransform(i), i);
        }
    }
    void Test(const btCollisionObject* other, const btCollisionShape* shape, const btTransform& pose, int index) {
        // Both wrappers live on the stack and are only valid during this call. The second holds
        // the child's own shape, which is how the collector learns which collider it was.
        btCollisionObjectWrapper a(nullptr, probe.getCollisionShape(), &probe, probe.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper b(nullptr, shape, other, pose, -1, index);
        btCollisionAlgorithm* algorithm =
            world.getDispatcher()->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm) return;
        OverlapResult result(&a, &b, collector);
        algorithm->processCollision(&a, &b, world.getDispatchInfo(), &result);
        // The algorithm lies in memory owned by the dispatcher, so it is destroyed by hand first
        // and its memory is given back after that. An early return in between would leak it.
        algorithm->~btCollisionAlgorithm();
        world.getDispatcher()->freeCollisionAlgorithm(algorithm);
    }
    btCollisionWorld& world;
    btCollisionObject& probe;
    OverlapCollector& collector;
};

// The collider must not be null. A fraction of 0.25 on a length of 20 gives a distance of 5, and
// the point is taken that far along the ray.
RaycastHit MakeHit(const Ray& ray, float length, Collider* c, float fraction, const Vector3& normal) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = ray.GetPoint(h.distance);
    h.normal = normal;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // A collider that belongs to a rigidbody reports the body's transform, not its own.
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    return h;
}

}  // namespace

// A cheap first check on whole objects. For a body it only says that some collider may be hit, so
// each result still has to pass Accepts.
bool QueryFilter::MayHit(const btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kStandaloneTag)
        return Accepts(static_cast<const ColliderProxy*>(o->getUserPointer())->collider);
    if (o->getUserIndex() != kBodyTag) return false;
    // A body none of whose colliders could be reported is left out before the narrow phase,
    // which for a body of several shapes allocates.
    for (const ColliderProxy* cp : static_cast<const BodyProxy*>(o->getUserPointer())->members)
        if (cp && Accepts(cp->collider)) return true;
    return false;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    Impl& m = *impl_;
    float len = QueryLength(maxDistance);
    // A direction of almost no length gives no ray. The squared length is compared with 0.5, so a
    // unit direction passes despite rounding. On failure the caller's hit is left untouched.
    if (len <= 0 || ray.direction.sqrMagnitude() < 0.5f) return false;
    m.PrepareQuery();
    RayCollector cb(m.Filter(layerMask, q), false);
    m.world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(len)), cb);
    if (!cb.best.collider) return false;
    hit = MakeHit(ray, len, cb.best.collider, cb.best.fraction, cb.best.normal);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    Impl& m = *impl_;
    std::vector<RaycastHit> out;
    float len = QueryLength(maxDistance);
    if (len <= 0 || ray.direction.sqrMagnitude() < 0.5f) return out;
    m.PrepareQuery();
    RayCollector cb(m.Filter(layerMask, q), true);
    m.world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(len)), cb);
    // Bullet reports hits in the order its walk meets them, so nearest first has to be made here.
    // Hits at equal fractions come in no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) out.push_back(MakeHit(ray, len, h.collider, h.fraction, h.normal));
    return out;
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction q) {
    Impl& m = *impl_;
    float len = QueryLength(maxDistance);
    if (len <= 0 || radius <= 0 || ray.direction.sqrMagnitude() < 0.5f) return false;
    m.PrepareQuery();
    SweepCollector cb(m.Filter(layerMask, q));
    btSphereShape sphere(radius);
    SphereWay way(cb, sphere, Pose(ray.origin, {}), Pose(ray.GetPoint(len), {}));
    // The tree is walked with the centre's line against boxes grown by the radius. With radius 0.5
    // a box from 2 to 3 is met from 1.5 to 3.5.
    const btVector3 reach(radius, radius, radius);
    m.broadphase.rayTest(way.from.getOrigin(), way.to.getOrigin(), way, -reach, reach);
    if (!cb.collider) return false;
    // The fraction is that of the sphere's centre, so distance tells how far the centre travels
    // before touching.
    hit = MakeHit(ray, len, cb.collider, cb.m_closestHitFraction, cb.normal);
    // The point is where the sphere touches, not where its centre is.
    hit.point = ray.GetPoint(hit.distance) - hit.normal * radius;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, layerMask, q, out, false);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out, bool firstOnly) {
    Impl& m = *impl_;
    // Cleared before the radius is checked, so a refused query leaves an empty list and not the
    // results of an earlier one.
    out.clear();
    // Written this way round so that a NaN radius is refused too.
    if (!(radius > 0)) return;
    m.PrepareQuery();
    btSphereShape sphere(radius);
    // The probe is never added to the world; it only lends its shape and pose to the tests and
    // ends with this call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, {}));
    OverlapCollector cb(m.Filter(layerMask, q), &probe, out);
    cb.firstOnly = firstOnly;
    btVector3 lo, hi;
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    OverlapLeaves leaves(m.world, probe, cb);
    // Where the mask picks out only a few objects, those are tested directly. Their order is not
    // the tree's, which only matters for a list: that way only when a list has one at most.
    if (const Impl::FewObjects* few = m.FewObjectsOf(layerMask); few && (firstOnly || few->count <= 1)) {
        // The list is chosen by layer only. The trigger rule is still applied in Visit, and the
        // box test here replaces the one the tree walk would do.
        for (btCollisionObject* o : *few) {
            btBroadphaseProxy* h = o->getBroadphaseHandle();
            if (h && TestAabbAgainstAabb2(lo, hi, h->m_aabbMin, h->m_aabbMax)) leaves.Visit(h);
            if (firstOnly && !out.empty()) return;
        }
        return;
    }
    // Bullet's broadphase keeps moving and settled objects in two trees, so both have to be
    // walked. The stack is a member and keeps its memory between queries.
    for (btDbvt& set : m.broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, bounds, m.overlapStack, leaves);
}

// Remembers for each mask which objects its layers pick out. Null means that there are too many,
// or no room for another mask, and the caller then walks the trees.
const PhysicsWorld::Impl::FewObjects* PhysicsWorld::Impl::FewObjectsOf(int mask) {
    const std::uint64_t layers = Engine::Current().layerChanges();
    // Entries before this pointer are in use, so a search that ends here has found nothing and
    // this is also the next free place.
    FewObjects* const kept = fewObjects.data() + fewObjectMasks;
    FewObjects* entry = std::find_if(fewObjects.data(), kept, [mask](const FewObjects& f) { return f.mask == mask; });
    if (entry == kept) {
        // Entries are not replaced once the table is full; further masks go without a list.
        if (fewObjectMasks == fewObjects.size()) return nullptr;
        ++fewObjectMasks;
        *entry = FewObjects{};
        entry->mask = mask;
    }
    // The list holds plain pointers to Bullet objects, so it is rebuilt as soon as either the
    // membership or the layer count differs from the one it was made with.
    if (entry->membership != membership || entry->layerChanges != layers) {
        entry->membership = membership;
        entry->layerChanges = layers;
        entry->few = true;
        entry->count = 0;
        for (const auto& slot : colliders) {
            const ColliderProxy& cp = *slot;
            // The mask has one bit for each layer: layer 3 is the bit 8, which a mask of 12
            // contains and a mask of 4 does not.
            if (!cp.collider || (mask & (1 << cp.collider->gameObject().layer())) == 0) continue;
            // Colliders of one body share its single object, so a body with three matching
            // colliders takes one place in the list.
            btCollisionObject* o = cp.object ? cp.object.get() : cp.body ? cp.body->body.get() : nullptr;
            if (!o || std::find(entry->begin(), entry->end(), o) != entry->end()) continue;
            if (entry->count == FewObjects::kMost) {
                // Too many is remembered as well, so the next call with this mask returns null
                // without counting again until one of the two counters changes.
                entry->few = false;
                break;
            }
            entry->objects[entry->count++] = o;
        }
    }
    return entry->few ? entry : nullptr;
}

}  // namespace engine
