#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Tags in btCollisionObject::userIndex telling what the user pointer is.
constexpr int kStandalone = 1;  // ColliderProxy*
constexpr int kBody = 2;        // BodyProxy*

// Contact points farther apart than this do not count as touching, metres.
constexpr float kTouchSlop = 0.001f;
// Rays and sweeps are cut at this length, metres, so "infinite" stays finite for Bullet.
constexpr float kMaxQueryDistance = 1.0e5f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Near(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-7f; }

const char* const kBuiltinLayers[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};

}  // namespace

struct ColliderProxy {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // when standalone
    BodyProxy* body = nullptr;                  // when part of a body
    Ref<Rigidbody> attachedRb;
    Vector3 builtScale;
    Vector3 lastPos;
    Quaternion lastRot;
    int lastLayer = 0;
    bool dirty = true;
    bool warnedMesh = false;
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    Vector3 lastPos;
    Quaternion lastRot;
    int lastLayer = 0;
    Vector3 preStepVelocity;
    btVector3 preStepOrigin;
    float sweptRadius = 0;  // metres; above 0 when continuous detection is on
    bool dirty = true;
};

namespace {

// Decides which pairs Bullet looks at: layers, ignored pairs and the usual engine's rule that
// only pairs with a dynamic body, or a trigger and some body, interact.
struct PairFilter final : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner)
        : self(owner),
          dispatcher(&config),
          world(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    bool anyDirty = false;
    long lastSyncFrame = -1;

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
        bool trigger = false;
        std::size_t firstContact = 0, contactCount = 0;  // in the set's contact list, oriented for a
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
        const PairState* Find(const Key& key) const {
            auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                       [](const PairState& p, const Key& k) { return p.key < k; });
            return it != pairs.end() && it->key == key ? &*it : nullptr;
        }
    };
    PairSet pairs;      // as of the last step
    PairSet nextPairs;  // scratch for the step being collected
    std::set<Key> ignoredPairs;

    // A manifold's collider pair, gathered before the pairs are built so that manifolds of one
    // pair (compound children) can be merged in manifold order.
    struct ManifoldPair {
        Key key;
        int manifold = 0;
        Collider* c0 = nullptr;  // on the manifold's body 0
        Collider* c1 = nullptr;
        bool operator<(const ManifoldPair& o) const {
            return key != o.key ? key < o.key : manifold < o.manifold;
        }
    };
    std::vector<ManifoldPair> manifoldPairs;

    // ------------------------------------------------------------ lookups
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
        if (o->getUserIndex() == kStandalone) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
        if (o->getUserIndex() != kBody) return nullptr;
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape->isCompound()) return static_cast<Collider*>(shape->getUserPointer());
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() == 0) return nullptr;
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    static Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
        return ColliderOf(w->getCollisionObject(), -1);
    }

    bool Accept(const Collider* c, int mask, bool hitTriggers) const {
        if (!c) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        return (mask & (1 << c->gameObject().layer())) != 0;
    }
    bool HitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers_);
    }

    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
        struct Info {
            int layer = 0;
            bool dynamic = false, trigger = false, hasBody = false;
            const Rigidbody* rb = nullptr;
            const GameObject* go = nullptr;
            const Collider* collider = nullptr;
        };
        auto info = [](const btCollisionObject* o, Info& out) {
            if (o->getUserIndex() == kStandalone) {
                auto* cp = static_cast<const ColliderProxy*>(o->getUserPointer());
                out.collider = cp->collider;
                out.go = &cp->collider->gameObject();
                out.trigger = cp->collider->isTrigger();
                out.rb = cp->attachedRb.get();
                out.hasBody = out.rb != nullptr;
            } else if (o->getUserIndex() == kBody) {
                auto* bp = static_cast<const BodyProxy*>(o->getUserPointer());
                out.rb = bp->rb;
                out.go = &bp->rb->gameObject();
                out.dynamic = !bp->rb->isKinematic();
                out.hasBody = true;
            } else {
                return false;
            }
            out.layer = out.go->layer();
            return true;
        };
        Info a, b;
        if (!info(o0, a) || !info(o1, b)) return false;
        if (a.go == b.go || (a.rb && a.rb == b.rb)) return false;
        if (self.GetIgnoreLayerCollision(a.layer, b.layer)) return false;
        if (a.collider && b.collider && ignoredPairs.count(MakeKey(a.collider, b.collider))) return false;
        if (a.dynamic || b.dynamic) return true;
        return (a.trigger || b.trigger) && (a.hasBody || b.hasBody);
    }

    // ------------------------------------------------------------ building
    ColliderProxy* Find(const Collider* c) const { return c->proxy_; }

    std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& cp, const Vector3& scale) {
        const ColliderShape s = cp.collider->shape();
        const Vector3 as = Abs(scale);
        std::unique_ptr<btCollisionShape> out;
        cp.mesh.reset();
        switch (s.kind) {
            case ShapeKind::Box: {
                Vector3 half = Vector3::Scale(s.size, as) * 0.5f;
                out = std::make_unique<btBoxShape>(ToBt(half));
                break;
            }
            case ShapeKind::Sphere:
                out = std::make_unique<btSphereShape>(s.radius * MaxAbs(as));
                break;
            case ShapeKind::Capsule: {
                float axisScale = s.direction == 0 ? as.x : (s.direction == 1 ? as.y : as.z);
                float radialScale = s.direction == 0 ? std::max(as.y, as.z)
                                                     : (s.direction == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y));
                float r = s.radius * radialScale;
                float cyl = std::max(0.0f, s.height * axisScale - 2.0f * r);
                if (s.direction == 0) out = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (s.direction == 2) out = std::make_unique<btCapsuleShapeZ>(r, cyl);
                else out = std::make_unique<btCapsuleShape>(r, cyl);
                break;
            }
            case ShapeKind::Mesh: {
                if (!s.vertices || s.vertices->size() < 3) return nullptr;
                cp.mesh = std::make_unique<btTriangleMesh>();
                const auto& v = *s.vertices;
                for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                    cp.mesh->addTriangle(ToBt(Vector3::Scale(v[i], scale)), ToBt(Vector3::Scale(v[i + 1], scale)),
                                         ToBt(Vector3::Scale(v[i + 2], scale)));
                out = std::make_unique<btBvhTriangleMeshShape>(cp.mesh.get(), true);
                break;
            }
        }
        out->setUserPointer(cp.collider);
        return out;
    }

    // World pose of the collider's shape: its transform moved by its (scaled) centre.
    static btTransform ShapePose(const Collider& c) {
        const Transform& t = c.transform();
        const ColliderShape s = c.shape();
        Vector3 centre = s.kind == ShapeKind::Mesh ? t.position() : t.TransformPoint(s.center);
        return Pose(centre, t.rotation());
    }

    void AddStandalone(btCollisionObject* o) {
        world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void RemoveStandalone(ColliderProxy& cp) {
        if (!cp.object) return;
        world.removeCollisionObject(cp.object.get());
        cp.object.reset();
    }

    // Takes a body out of the world and drops its Bullet objects, keeping its velocity.
    void UnhookBody(BodyProxy& bp) {
        if (bp.body) {
            // Once marked changed, the component's own values are the newer ones.
            if (!bp.dirty) {
                bp.rb->velocity_ = FromBt(bp.body->getLinearVelocity());
                bp.rb->angularVelocity_ = FromBt(bp.body->getAngularVelocity());
            }
            world.removeRigidBody(bp.body.get());
        }
        bp.body.reset();
        bp.motion.reset();
        bp.compound.reset();
        bp.dirty = true;
        anyDirty = true;
    }

    BodyProxy* BodyFor(Rigidbody* rb) const { return rb ? rb->proxy_ : nullptr; }

    void RebuildCollider(ColliderProxy& cp) {
        cp.dirty = false;
        Collider& c = *cp.collider;
        if (cp.body) UnhookBody(*cp.body);
        cp.body = nullptr;
        RemoveStandalone(cp);
        cp.shape.reset();

        Rigidbody* rb = c.attachedRigidbody();
        cp.attachedRb = rb;
        BodyProxy* bp = BodyFor(rb);
        const Vector3 scale = c.transform().lossyScale();
        cp.builtScale = scale;
        cp.lastLayer = c.gameObject().layer();
        bool joinBody = bp && !c.isTrigger();
        if (joinBody && c.shape().kind == ShapeKind::Mesh && !rb->isKinematic()) {
            if (!cp.warnedMesh)
                Debug::LogWarning("MeshCollider on '" + c.gameObject().name() +
                                  "': a mesh cannot be part of a dynamic body; it stays static");
            cp.warnedMesh = true;
            joinBody = false;
        }
        cp.shape = BuildShape(cp, scale);
        if (!cp.shape) return;  // an empty mesh has nothing to collide with
        if (joinBody) {
            cp.body = bp;
            UnhookBody(*bp);
            return;
        }
        cp.object = std::make_unique<btCollisionObject>();
        cp.object->setCollisionShape(cp.shape.get());
        cp.object->setUserIndex(kStandalone);
        cp.object->setUserPointer(&cp);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        cp.object->setCollisionFlags(flags);
        cp.object->setActivationState(DISABLE_DEACTIVATION);
        cp.object->setFriction(c.material().friction);
        cp.object->setRestitution(c.material().bounciness);
        cp.object->setWorldTransform(ShapePose(c));
        cp.lastPos = c.transform().position();
        cp.lastRot = c.transform().rotation();
        AddStandalone(cp.object.get());
    }

    void RebuildBody(BodyProxy& bp) {
        UnhookBody(bp);
        bp.dirty = false;
        Rigidbody& rb = *bp.rb;
        const Transform& t = rb.transform();
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        const Quaternion invRot = Quaternion::Inverse(rot);

        bp.compound = std::make_unique<btCompoundShape>();
        for (auto& cp : colliders) {
            if (cp->body != &bp || !cp->shape) continue;
            const Collider& c = *cp->collider;
            const ColliderShape s = c.shape();
            const Transform& ct = c.transform();
            Vector3 centre = s.kind == ShapeKind::Mesh ? ct.position() : ct.TransformPoint(s.center);
            btTransform local = Pose(invRot * (centre - pos), invRot * ct.rotation());
            bp.compound->addChildShape(local, cp->shape.get());
        }
        // One convex shape sitting at the body's origin is used as it is: Bullet then takes
        // its direct (faster) collision paths instead of the compound ones.
        btCollisionShape* bodyShape = bp.compound.get();
        if (bp.compound->getNumChildShapes() == 1) {
            const btTransform& local = bp.compound->getChildTransform(0);
            btCollisionShape* only = bp.compound->getChildShape(0);
            if (only->isConvex() && local.getOrigin().length2() < 1e-12f &&
                local.getRotation().angle(btQuaternion::getIdentity()) < 1e-6f)
                bodyShape = only;
        }
        const bool kinematic = rb.isKinematic();
        const float mass = kinematic ? 0.0f : rb.mass_;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (bp.compound->getNumChildShapes() > 0) bodyShape->calculateLocalInertia(mass, inertia);
            if (inertia.length2() <= 0) inertia = btVector3(mass, mass, mass) * 0.4f;
        }
        bp.motion = std::make_unique<btDefaultMotionState>(Pose(pos, rot));
        btRigidBody::btRigidBodyConstructionInfo info(mass, bp.motion.get(), bodyShape, inertia);
        // A body takes the surface of its first collider.
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        for (auto& cp : colliders)
            if (cp->body == &bp && cp->shape) {
                info.m_friction = cp->collider->material().friction;
                info.m_restitution = cp->collider->material().bounciness;
                break;
            }
        bp.body = std::make_unique<btRigidBody>(info);
        bp.body->setUserIndex(kBody);
        bp.body->setUserPointer(&bp);
        if (kinematic)
            bp.body->setCollisionFlags(bp.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        bp.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bp.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        ApplySettings(bp);
        if (!kinematic) {
            bp.body->setLinearVelocity(ToBt(rb.velocity_) * bp.body->getLinearFactor());
            bp.body->setAngularVelocity(ToBt(rb.angularVelocity_) * bp.body->getAngularFactor());
        }
        bp.lastPos = pos;
        bp.lastRot = rot;
        bp.lastLayer = rb.gameObject().layer();
    }

    void ApplySettings(BodyProxy& bp) {
        Rigidbody& rb = *bp.rb;
        btRigidBody& b = *bp.body;
        if (rb.isKinematic()) return;
        b.setFlags(rb.useGravity() ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
        b.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
        // The usual engine's drag divides velocity by (1 + drag * dt) per step; Bullet's
        // damping multiplies by (1 - d)^dt, so d is chosen to match at the fixed step.
        const float dt = Time::fixedDeltaTime();
        auto damping = [dt](float drag) {
            if (drag <= 0) return 0.0f;
            return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
        };
        b.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
        const int k = rb.constraints();
        b.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
        b.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
        if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete) {
            btVector3 mn, mx;
            b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
            float extent = std::max(0.01f, ((mx - mn) * 0.5f).length() * 0.5f);
            if (bp.compound->getNumChildShapes() == 0) extent = 0.05f;
            bp.sweptRadius = extent;
        } else {
            bp.sweptRadius = 0;
        }
    }

    // Objects re-enter the broadphase so the pair filter judges them afresh (layer changed,
    // collision matrix changed).
    void Reinsert(btCollisionObject* o) {
        if (!o) return;
        if (auto* rbody = btRigidBody::upcast(o); rbody && o->getUserIndex() == kBody) {
            world.removeRigidBody(rbody);
            world.addRigidBody(rbody, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
            ApplySettings(*bp);
        } else {
            world.removeCollisionObject(o);
            AddStandalone(o);
        }
    }
    void ReinsertAll() {
        for (auto& cp : colliders) Reinsert(cp->object.get());
        for (auto& bp : bodies) Reinsert(bp->body.get());
    }

    // ------------------------------------------------------------ syncing
    void RebuildDirty() {
        if (!anyDirty) return;
        anyDirty = false;
        for (auto& cp : colliders)
            if (cp->dirty) RebuildCollider(*cp);
        for (auto& bp : bodies)
            if (bp->dirty) RebuildBody(*bp);
    }

    void SyncTransforms() {
        RebuildDirty();
        for (auto& cp : colliders) {
            const Collider& c = *cp->collider;
            const Transform& t = c.transform();
            if (!Near(t.lossyScale(), cp->builtScale)) {
                cp->dirty = true;
                anyDirty = true;
                continue;
            }
            const int layer = c.gameObject().layer();
            if (layer != cp->lastLayer) {
                cp->lastLayer = layer;
                Reinsert(cp->object.get());
            }
            if (!cp->object) continue;
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            if (Near(p, cp->lastPos) && Near(q, cp->lastRot)) continue;
            cp->lastPos = p;
            cp->lastRot = q;
            cp->object->setWorldTransform(ShapePose(c));
            world.updateSingleAabb(cp->object.get());
        }
        RebuildDirty();
        for (auto& bp : bodies) SyncBody(*bp);
    }

    void SyncBody(BodyProxy& bp) {
        if (!bp.body) return;
        Rigidbody& rb = *bp.rb;
        Transform& t = rb.transform();
        const int layer = rb.gameObject().layer();
        if (layer != bp.lastLayer) {
            bp.lastLayer = layer;
            Reinsert(bp.body.get());
        }
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : t.position();
            Quaternion q = rb.hasMoveRotation_ ? rb.moveRotation_ : t.rotation();
            rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
            t.SetPositionAndRotation(p, q);
        }
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (Near(p, bp.lastPos) && Near(q, bp.lastRot)) return;
        bp.lastPos = p;
        bp.lastRot = q;
        btTransform pose = Pose(p, q);
        if (rb.isKinematic()) {
            bp.motion->setWorldTransform(pose);
        } else {
            // Moved by the game (a spawn point, a seat): the body jumps there.
            bp.body->setWorldTransform(pose);
            bp.body->setInterpolationWorldTransform(pose);
            bp.motion->setWorldTransform(pose);
            world.updateSingleAabb(bp.body.get());
        }
    }

    void ApplyPendingForces() {
        for (auto& bp : bodies) {
            Rigidbody& rb = *bp->rb;
            if (!bp->body || rb.isKinematic()) {
                rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = {};
                continue;
            }
            Vector3 f = rb.pendingForce_ + rb.pendingAcceleration_ * rb.mass_;
            if (f.sqrMagnitude() > 0) bp->body->applyCentralForce(ToBt(f));
            if (rb.pendingTorque_.sqrMagnitude() > 0) bp->body->applyTorque(ToBt(rb.pendingTorque_));
            rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = {};
        }
    }

    // Bullet sweeps only convex bodies and ours are compounds, so fast bodies are swept here:
    // a body that moved more than its own size is stopped where a sphere of its size first
    // meets something it collides with, and loses the velocity into that surface.
    void ClampFastBodies() {
        for (auto& bp : bodies) {
            if (!bp->body || bp->sweptRadius <= 0 || bp->rb->isKinematic()) continue;
            btTransform& w = bp->body->getWorldTransform();
            btVector3 from = bp->preStepOrigin, to = w.getOrigin();
            if ((to - from).length() < bp->sweptRadius) continue;
            struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
                Sweep(Impl& impl, btCollisionObject* me, const btVector3& a, const btVector3& b)
                    : ClosestConvexResultCallback(a, b), m(impl), self(me) {}
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                    if (o == self || !o->hasContactResponse()) return false;
                    return m.ShouldPair(self, o);
                }
                Impl& m;
                btCollisionObject* self;
            } cb(*this, bp->body.get(), from, to);
            btSphereShape probe(bp->sweptRadius);
            btTransform a(w.getRotation(), from), b(w.getRotation(), to);
            world.convexSweepTest(&probe, a, b, cb);
            if (!cb.hasHit()) continue;
            btVector3 n = cb.m_hitNormalWorld;
            btVector3 stop = from + (to - from) * std::max(0.0f, cb.m_closestHitFraction - 1e-3f);
            w.setOrigin(stop);
            bp->body->setInterpolationWorldTransform(w);
            btVector3 v = bp->body->getLinearVelocity();
            btScalar into = v.dot(n);
            if (into < 0) bp->body->setLinearVelocity(v - n * into);
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            if (!bp->body || bp->rb->isKinematic()) continue;
            const btTransform& w = bp->body->getWorldTransform();
            Vector3 p = FromBt(w.getOrigin());
            Quaternion q = FromBt(w.getRotation());
            bp->rb->transform().SetPositionAndRotation(p, q);
            // Read back what the transform holds, so rounding through a parent is not taken
            // for a move by the game.
            bp->lastPos = bp->rb->transform().position();
            bp->lastRot = bp->rb->transform().rotation();
        }
    }

    // ------------------------------------------------------------ notifications
    static bool Touching(const btManifoldPoint& pt) { return pt.getDistance() <= kTouchSlop; }

    // One manifold holds the points of one collider pair (compound children get a manifold
    // each); the pair is told by the manifold's first touching point.
    void CollectPairs(PairSet& now) {
        manifoldPairs.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (!Touching(pt)) continue;
                Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
                Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
                if (c0 && c1 && c0 != c1) manifoldPairs.push_back({MakeKey(c0, c1), i, c0, c1});
                break;
            }
        }
        // In place, so nothing is allocated.
        std::sort(manifoldPairs.begin(), manifoldPairs.end());
        for (const ManifoldPair& mp : manifoldPairs) {
            if (now.pairs.empty() || now.pairs.back().key != mp.key) {
                PairState ps;
                ps.key = mp.key;
                const bool firstIs0 = mp.c0->GetInstanceID() == mp.key.first;
                ps.a = firstIs0 ? mp.c0 : mp.c1;
                ps.b = firstIs0 ? mp.c1 : mp.c0;
                ps.trigger = mp.c0->isTrigger() || mp.c1->isTrigger();
                ps.firstContact = now.contacts.size();
                now.pairs.push_back(std::move(ps));
            }
            PairState& ps = now.pairs.back();
            if (ps.trigger) continue;
            const bool firstIs0 = ps.a.get() == mp.c0;
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(mp.manifold);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (!Touching(pt)) continue;
                ContactPoint cp;
                cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                Vector3 nB = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
                cp.normal = firstIs0 ? nB : -nB;
                cp.separation = pt.getDistance();
                cp.thisCollider = ps.a.get();
                cp.otherCollider = ps.b.get();
                now.contacts.push_back(cp);
                ++ps.contactCount;
            }
        }
    }

    Vector3 PreStepVelocity(const Collider* c) const {
        auto* cp = c->proxy_;
        if (cp && cp->body) return cp->body->preStepVelocity;
        return {};
    }

    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Key key;
        Ref<Collider> a, b;  // exits only: the pair is no longer in `pairs`
    };
    std::vector<Event> events;
    // Reused by every message: who receives it, and what a contact message carries.
    std::vector<Ref<MonoBehaviour>> receivers;
    Collision collision;
    bool notifying = false;

    static void Receivers(Collider* c, std::vector<Ref<MonoBehaviour>>& out) {
        out.clear();
        auto add = [&out](GameObject& go) {
            for (auto& comp : go.components())
                if (auto* mb = dynamic_cast<MonoBehaviour*>(comp.get()); mb && mb->awoken()) out.emplace_back(mb);
        };
        add(c->gameObject());
        Rigidbody* rb = c->proxy_ ? c->proxy_->attachedRb.get() : nullptr;
        if (rb && &rb->gameObject() != &c->gameObject()) add(rb->gameObject());
    }

    static bool Live(Collider* c) { return c && c->proxy_ && c->isActiveAndEnabled(); }

    // Fills the shared Collision for `self`'s side of the pair. The pair is looked up afresh:
    // an earlier handler may have switched off a collider, which reshapes the pair list.
    bool FillCollision(const Event& e, Collider* self, Collider* other, bool selfIsA) {
        std::vector<ContactPoint>& out = collision.contacts_;
        out.clear();
        if (e.phase != Phase::Exit) {
            const PairState* live = pairs.Find(e.key);
            if (!live) return false;
            const auto from = pairs.contacts.begin() + static_cast<std::ptrdiff_t>(live->firstContact);
            out.assign(from, from + static_cast<std::ptrdiff_t>(live->contactCount));
            if (!selfIsA)
                for (ContactPoint& c : out) {
                    c.normal = -c.normal;
                    std::swap(c.thisCollider, c.otherCollider);
                }
        }
        collision.other_ = other;
        collision.self_ = self;
        collision.relativeVelocity_ = PreStepVelocity(self) - PreStepVelocity(other);
        return true;
    }

    void Send(const Event& e) {
        Ref<Collider> sides[2];
        bool trigger = false;
        if (e.phase != Phase::Exit) {
            const PairState* live = pairs.Find(e.key);
            if (!live) return;
            sides[0] = live->a;
            sides[1] = live->b;
            trigger = live->trigger;
        } else {
            if (!e.a || !e.b) return;
            sides[0] = e.a;
            sides[1] = e.b;
            trigger = e.a->isTrigger() || e.b->isTrigger();
        }
        for (int s = 0; s < 2; ++s) {
            Collider* self = sides[s].get();
            Collider* other = sides[1 - s].get();
            if (!Live(self) || !Live(other)) return;
            Receivers(self, receivers);
            if (receivers.empty()) continue;
            if (trigger) {
                for (auto& r : receivers) {
                    if (!r || !Live(sides[s].get()) || !Live(sides[1 - s].get())) continue;
                    if (e.phase == Phase::Enter) r->SendTriggerEnter(*other);
                    else if (e.phase == Phase::Stay) r->SendTriggerStay(*other);
                    else r->SendTriggerExit(*other);
                }
                continue;
            }
            if (!FillCollision(e, self, other, s == 0)) return;
            for (auto& r : receivers) {
                if (!r || !Live(sides[s].get()) || !Live(sides[1 - s].get())) continue;
                if (e.phase == Phase::Enter) r->SendCollisionEnter(collision);
                else if (e.phase == Phase::Stay) r->SendCollisionStay(collision);
                else r->SendCollisionExit(collision);
            }
        }
    }

    void Notify() {
        nextPairs.clear();
        CollectPairs(nextPairs);
        events.clear();
        for (const PairState& ps : pairs.pairs) {
            if (nextPairs.Find(ps.key)) continue;
            if (!Live(ps.a.get()) || !Live(ps.b.get())) continue;
            events.push_back({Phase::Exit, ps.key, ps.a, ps.b});
        }
        for (const PairState& ps : nextPairs.pairs)
            events.push_back({pairs.Find(ps.key) ? Phase::Stay : Phase::Enter, ps.key, {}, {}});
        std::swap(pairs, nextPairs);
        nextPairs.clear();
        notifying = true;
        for (const Event& e : events) Send(e);
        notifying = false;
        // Nothing is kept alive by the messages past the step.
        events.clear();
        receivers.clear();
        collision.other_ = nullptr;
        collision.self_ = nullptr;
    }

    void ForgetPairs(const Collider* c) {
        const std::int64_t id = c->GetInstanceID();
        auto involves = [id](const Key& k) { return k.first == id || k.second == id; };
        std::erase_if(pairs.pairs, [&](const PairState& p) { return involves(p.key); });
        for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
            it = involves(*it) ? ignoredPairs.erase(it) : std::next(it);
    }

    // Marks every collider on the body's object and below for a fresh decision on where it
    // belongs (a body came or went).
    void MarkSubtree(GameObject& go) {
        for (auto& cp : colliders)
            if (&cp->collider->gameObject() == &go || cp->collider->transform().IsChildOf(go.transform())) {
                cp->dirty = true;
                anyDirty = true;
            }
    }
};

namespace {
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->ShouldPair(static_cast<btCollisionObject*>(p0->m_clientObject),
                            static_cast<btCollisionObject*>(p1->m_clientObject));
}
}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
    for (int i = 0; i < 8; ++i) layerNames_[static_cast<std::size_t>(i)] = kBuiltinLayers[i];
    impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; any still here are let go without Bullet.
    for (auto& cp : impl_->colliders) {
        impl_->RemoveStandalone(*cp);
        cp->collider->proxy_ = nullptr;
        cp->collider->world_ = nullptr;
    }
    for (auto& bp : impl_->bodies) {
        if (bp->body) impl_->world.removeRigidBody(bp->body.get());
        bp->body.reset();
        bp->rb->proxy_ = nullptr;
        bp->rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() { return *Engine::Current().GetOrAddSystem<PhysicsWorld>(); }

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    if (m.notifying) {
        // The messages of this step are still being sent from the world's shared buffers.
        Debug::LogError("PhysicsWorld: a physics step was asked for from inside a physics message; skipped");
        return;
    }
    m.SyncTransforms();
    m.lastSyncFrame = Engine::Current().frameCount();
    m.ApplyPendingForces();
    for (auto& bp : m.bodies) {
        bp->preStepVelocity = bp->body && !bp->rb->isKinematic() ? FromBt(bp->body->getLinearVelocity()) : Vector3{};
        if (bp->body) bp->preStepOrigin = bp->body->getWorldTransform().getOrigin();
    }
    m.world.stepSimulation(dt, 1, dt);
    m.ClampFastBodies();
    m.WriteBack();
    m.Notify();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
    impl_->lastSyncFrame = Engine::Current().frameCount();
}

namespace {
// Queries see structural changes at once and transform moves once per frame.
void PrepareQuery(PhysicsWorld::Impl& m) {
    long frame = Engine::Current().frameCount();
    if (frame != m.lastSyncFrame) {
        m.SyncTransforms();
        m.lastSyncFrame = frame;
    } else {
        m.RebuildDirty();
    }
}

struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(PhysicsWorld::Impl& impl, int mask, bool triggers, bool all)
        : m(impl), mask_(mask), triggers_(triggers), all_(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kStandalone)
            return m.Accept(static_cast<const ColliderProxy*>(o->getUserPointer())->collider, mask_, triggers_);
        return o->getUserIndex() == kBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (r.m_collisionObject->getUserIndex() == kStandalone) child = -1;
        Collider* c = PhysicsWorld::Impl::ColliderOf(r.m_collisionObject, child);
        if (!m.Accept(c, mask_, triggers_)) return m_closestHitFraction;
        // A ray that starts inside a shape does not report that shape.
        if (r.m_hitFraction <= 1e-7f) return m_closestHitFraction;
        Hit h;
        h.fraction = r.m_hitFraction;
        h.collider = c;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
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
    PhysicsWorld::Impl& m;
    int mask_;
    bool triggers_, all_;
    Hit best;
    std::vector<Hit> hits;
};

RaycastHit MakeHit(const Ray& ray, float length, Collider* c, float fraction, const Vector3& normal) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = ray.GetPoint(h.distance);
    h.normal = normal;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    return h;
}

float QueryLength(float maxDistance) {
    if (std::isnan(maxDistance) || maxDistance <= 0) return 0;
    return std::min(maxDistance, kMaxQueryDistance);
}
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    Impl& m = *impl_;
    float len = QueryLength(maxDistance);
    if (len <= 0 || ray.direction.sqrMagnitude() < 0.5f) return false;
    PrepareQuery(m);
    RayCollector cb(m, layerMask, m.HitTriggers(q), false);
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
    PrepareQuery(m);
    RayCollector cb(m, layerMask, m.HitTriggers(q), true);
    m.world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(len)), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) out.push_back(MakeHit(ray, len, h.collider, h.fraction, h.normal));
    return out;
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction q) {
    Impl& m = *impl_;
    float len = QueryLength(maxDistance);
    if (len <= 0 || radius <= 0 || ray.direction.sqrMagnitude() < 0.5f) return false;
    PrepareQuery(m);
    struct Sweep final : btCollisionWorld::ConvexResultCallback {
        Sweep(PhysicsWorld::Impl& impl, int mask, bool triggers) : m(impl), mask_(mask), triggers_(triggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kStandalone)
                return m.Accept(static_cast<const ColliderProxy*>(o->getUserPointer())->collider, mask_, triggers_);
            return o->getUserIndex() == kBody;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (r.m_hitCollisionObject->getUserIndex() == kStandalone) child = -1;
            Collider* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, child);
            if (!m.Accept(c, mask_, triggers_) || r.m_hitFraction <= 1e-7f) return m_closestHitFraction;
            collider = c;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            normal = FromBt(n.length2() > 0 ? n.normalized() : n);
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
        PhysicsWorld::Impl& m;
        int mask_;
        bool triggers_;
        Collider* collider = nullptr;
        Vector3 normal;
    } cb(m, layerMask, m.HitTriggers(q));
    btSphereShape sphere(radius);
    btTransform from = Pose(ray.origin, {}), to = Pose(ray.GetPoint(len), {});
    m.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    hit = MakeHit(ray, len, cb.collider, cb.m_closestHitFraction, cb.normal);
    // The point is where the sphere touches, not where its centre is.
    hit.point = ray.GetPoint(hit.distance) - hit.normal * radius;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    Impl& m = *impl_;
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    PrepareQuery(m);
    struct Contacts final : btCollisionWorld::ContactResultCallback {
        Contacts(PhysicsWorld::Impl& impl, const btCollisionObject* probe, int mask, bool triggers,
                 std::vector<Collider*>& found)
            : m(impl), probe_(probe), mask_(mask), triggers_(triggers), out(found) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kStandalone)
                return m.Accept(static_cast<const ColliderProxy*>(o->getUserPointer())->collider, mask_, triggers_);
            return o->getUserIndex() == kBody;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* w = w0->getCollisionObject() == probe_ ? w1 : w0;
            Collider* c = PhysicsWorld::Impl::ColliderOfWrapper(w);
            if (!m.Accept(c, mask_, triggers_)) return 0;
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return 0;
        }
        PhysicsWorld::Impl& m;
        const btCollisionObject* probe_;
        int mask_;
        bool triggers_;
        std::vector<Collider*>& out;
    };
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, {}));
    Contacts cb(m, &probe, layerMask, m.HitTriggers(q), out);
    m.world.contactTest(&probe, cb);
    return out;
}

// ---------------------------------------------------------------- layers

int PhysicsWorld::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layerNames_[static_cast<std::size_t>(i)] == name) return i;
    for (int i = 8; i < 32; ++i)
        if (layerNames_[static_cast<std::size_t>(i)].empty()) {
            layerNames_[static_cast<std::size_t>(i)] = std::string(name);
            return i;
        }
    Debug::LogError("Layers: no free layer slot for \"" + std::string(name) + "\" (8..31 are all named)");
    return -1;
}

std::string PhysicsWorld::LayerToName(int layer) const {
    if (layer < 0 || layer > 31) return {};
    return layerNames_[static_cast<std::size_t>(layer)];
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0..31, not " + std::to_string(a) + " and " +
                        std::to_string(b));
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    auto set = [this, ignore](int row, int col) {
        unsigned bit = 1u << col;
        ignoreMatrix_[static_cast<std::size_t>(row)] =
            ignore ? (ignoreMatrix_[static_cast<std::size_t>(row)] | bit) : (ignoreMatrix_[static_cast<std::size_t>(row)] & ~bit);
    };
    set(a, b);
    set(b, a);
    impl_->ReinsertAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignoreMatrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b) {
        Debug::LogError("Physics.IgnoreCollision: both colliders are needed");
        return;
    }
    auto key = Impl::MakeKey(a, b);
    if (ignore) impl_->ignoredPairs.insert(key);
    else impl_->ignoredPairs.erase(key);
    for (Collider* c : {a, b})
        if (c->proxy_ && c->proxy_->object) impl_->Reinsert(c->proxy_->object.get());
        else if (c->proxy_ && c->proxy_->body && c->proxy_->body->body) impl_->Reinsert(c->proxy_->body->body.get());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& bp : impl_->bodies)
        if (bp->body) impl_->ApplySettings(*bp);
}

int PhysicsWorld::bulletObjectCount() const { return impl_->world.getNumCollisionObjects(); }
int PhysicsWorld::trackedPairCount() const { return static_cast<int>(impl_->pairs.pairs.size()); }

// ---------------------------------------------------------------- component entry points

void PhysicsWorld::Attach(Collider* c) {
    if (c->proxy_) return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = c;
    c->proxy_ = cp.get();
    c->world_ = this;
    impl_->colliders.push_back(std::move(cp));
    impl_->anyDirty = true;
}

void PhysicsWorld::Detach(Collider* c) {
    ColliderProxy* cp = c->proxy_;
    if (!cp) return;
    Impl& m = *impl_;
    m.RemoveStandalone(*cp);
    if (cp->body) m.UnhookBody(*cp->body);  // the body no longer refers to this shape
    m.ForgetPairs(c);
    c->proxy_ = nullptr;
    c->world_ = nullptr;
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [cp](auto& p) { return p.get() == cp; });
    if (it != m.colliders.end()) m.colliders.erase(it);
}

void PhysicsWorld::ShapeChanged(Collider* c) {
    if (!c->proxy_) return;
    c->proxy_->dirty = true;
    impl_->anyDirty = true;
}

void PhysicsWorld::Attach(Rigidbody* rb) {
    if (rb->proxy_) return;
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = rb;
    rb->proxy_ = bp.get();
    rb->world_ = this;
    impl_->bodies.push_back(std::move(bp));
    impl_->anyDirty = true;
    impl_->MarkSubtree(rb->gameObject());
}

void PhysicsWorld::Detach(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    Impl& m = *impl_;
    m.UnhookBody(*bp);
    for (auto& cp : m.colliders)
        if (cp->body == bp) {
            cp->body = nullptr;
            cp->dirty = true;
        }
    m.MarkSubtree(rb->gameObject());
    rb->proxy_ = nullptr;
    rb->world_ = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [bp](auto& p) { return p.get() == bp; });
    if (it != m.bodies.end()) m.bodies.erase(it);
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    if (bp->body && !bp->dirty) {
        bp->rb->velocity_ = FromBt(bp->body->getLinearVelocity());
        bp->rb->angularVelocity_ = FromBt(bp->body->getAngularVelocity());
    }
    // Kinematic switches change what pairs with what, so the colliders are redone as well.
    impl_->MarkSubtree(rb->gameObject());
    bp->dirty = true;
    impl_->anyDirty = true;
}

void PhysicsWorld::ApplyVelocity(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return;
    // Frozen axes hold for velocities set directly, not only for forces.
    bp->body->setLinearVelocity(ToBt(rb->velocity_) * bp->body->getLinearFactor());
    bp->body->setAngularVelocity(ToBt(rb->angularVelocity_) * bp->body->getAngularFactor());
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* rb) const {
    BodyProxy* bp = rb->proxy_;
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return rb->velocity_;
    return FromBt(bp->body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* rb) const {
    BodyProxy* bp = rb->proxy_;
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return rb->angularVelocity_;
    return FromBt(bp->body->getAngularVelocity());
}

}  // namespace engine
