// The physics world's shapes and bodies: attaching and detaching proxies, queuing changes and
// rebuilding what changed, in attach order, before the next step or query.
#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace engine {

namespace {

float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Serials come from one counter and are never reused, so this gives attach order whatever order
// the changes were queued in. It serves both std::sort in RebuildDirty and std::upper_bound in
// JoinBody.
template <class P>
bool BySerial(const P* a, const P* b) {
    return a->serial < b->serial;
}

// Slots are compacted once this many are empty and they are more than half of all.
constexpr std::size_t kCompactAfter = 32;

}  // namespace

// Attaching builds nothing yet: the proxy gets its serial, is linked both ways with the collider
// and is queued, and RebuildDirty makes the shape later. A second attach returns at once, so a
// collider has at most one proxy.
void PhysicsWorld::Impl::AttachCollider(Collider* c) {
    if (c->proxy_) return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = c;
    cp->serial = ++nextSerial;
    c->proxy_ = cp.get();
    c->world_ = &self;
    MarkDirty(*cp);
    // The queue already holds a raw pointer to this proxy. Moving the unique_ptr, or growing the
    // vector, leaves the proxy itself at the same address.
    colliders.push_back(std::move(cp));
}

void PhysicsWorld::Impl::DetachCollider(Collider* c) {
    ColliderProxy* cp = c->proxy_;
    if (!cp) return;
    // Bullet objects refer to the shape by plain pointer, so the standalone object and the body's
    // compound must both be gone before the shape is reset below. LeaveBody also queues the body,
    // which is then rebuilt without this collider.
    RemoveStandalone(*cp);
    LeaveBody(*cp);  // the body no longer refers to this shape
    // This looks pairs up by the collider's instance id, so it needs the collider itself and has
    // to happen while it is still at hand.
    ForgetIgnored(c);
    c->proxy_ = nullptr;
    c->world_ = nullptr;
    // The slot stays (empty) until the next compaction; pairs naming this collider go stale.
    cp->collider = nullptr;
    cp->shape.reset();
    cp->mesh.reset();
    cp->attachedRb = {};
    cp->receivers = {};
    ++deadColliders;
}

void PhysicsWorld::Impl::AttachBody(Rigidbody* rb) {
    if (rb->proxy_) return;
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = rb;
    bp->serial = ++nextSerial;
    rb->proxy_ = bp.get();
    rb->world_ = &self;
    MarkDirty(*bp);
    bodies.push_back(std::move(bp));
    // Colliders at or below this object may now belong to the new body, so they are queued to work
    // out their attachment again. The body starts with no members; they join when they are
    // rebuilt.
    MarkSubtree(rb->gameObject());
}

void PhysicsWorld::Impl::DetachBody(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    // Unhooking writes the last velocity back into the component, so it has to come before the
    // links between component and proxy are cut.
    UnhookBody(*bp);
    for (ColliderProxy* cp : bp->members) {
        // Clearing the back pointer here makes LeaveBody a no-op when the collider is rebuilt, so
        // it never searches a proxy that has been given up. The loop must not call LeaveBody
        // itself, since that erases from the list being walked.
        cp->body = nullptr;
        MarkDirty(*cp);
    }
    bp->members.clear();
    MarkSubtree(rb->gameObject());
    rb->proxy_ = nullptr;
    rb->world_ = nullptr;
    bp->rb = nullptr;
    ++deadBodies;
}

// The flag keeps a proxy from being queued twice, however many changes arrive before the next
// rebuild. RebuildCollider clears it, after which a new change queues the proxy again.
void PhysicsWorld::Impl::MarkDirty(ColliderProxy& cp) {
    if (cp.dirty) return;
    cp.dirty = true;
    dirtyColliders.push_back(&cp);
}

void PhysicsWorld::Impl::MarkDirty(BodyProxy& bp) {
    if (bp.dirty) return;
    bp.dirty = true;
    dirtyBodies.push_back(&bp);
}

// Walks the whole hierarchy below the object without stopping at children that have a body of
// their own. Colliders without a proxy are not in the world and are passed over.
void PhysicsWorld::Impl::MarkSubtree(GameObject& go) {
    for (auto& comp : go.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_) MarkDirty(*c->proxy_);
    for (Transform* child : go.transform().children()) MarkSubtree(child->gameObject());
}

// Scale is baked into the shape's dimensions, because the poses given to Bullet hold just position
// and rotation. A change of scale therefore needs a new shape. Null comes back for a mesh with
// fewer than three vertices, and callers must handle it.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(ColliderProxy& cp, const Vector3& scale) {
    const ColliderShape s = cp.collider->shape();
    const Vector3 as = Abs(scale);
    std::unique_ptr<btCollisionShape> out;
    cp.mesh.reset();
    switch (s.kind) {
        case ShapeKind::Box: {
            // Bullet takes half extents. Size (2, 4, 6) under scale (1, -2, 1) gives (1, 4, 3);
            // the absolute scale keeps a mirrored box from getting a negative extent.
            Vector3 half = Vector3::Scale(s.size, as) * 0.5f;
            out = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case ShapeKind::Sphere:
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1,
            // -3, 2) becomes 1.5.
            out = std::make_unique<btSphereShape>(s.radius * MaxAbs(as));
            break;
        case ShapeKind::Capsule: {
            float axisScale = s.direction == 0 ? as.x : (s.direction == 1 ? as.y : as.z);
            // The radius follows the larger of the two axes across the capsule, while its height
            // follows the axis along it. A direction other than 0 or 1 is measured along z here.
            float radialScale = s.direction == 0 ? std::max(as.y, as.z)
                                                 : (s.direction == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y));
            float r = s.radius * radialScale;
            // Bullet's capsule height excludes the two round caps. Radius 0.5 and height 2 along y
            // under scale (2, 3, 1) give r = 1 and cyl = 6 - 2 = 4. A capsule shorter than its
            // caps is clamped to 0, which leaves a sphere.
            float cyl = std::max(0.0f, s.height * axisScale - 2.0f * r);
            if (s.direction == 0)
                out = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (s.direction == 2)
                out = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                out = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ShapeKind::Mesh: {
            if (!s.vertices || s.vertices->size() < 3) return nullptr;
            cp.mesh = std::make_unique<btTriangleMesh>();
            const auto& v = *s.vertices;
            // Vertices are read as consecutive triples, and one or two left over at the end are
            // dropped: seven vertices make two triangles. The signed scale is used, so a mirrored
            // mesh really is mirrored.
            for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                cp.mesh->addTriangle(ToBt(Vector3::Scale(v[i], scale)), ToBt(Vector3::Scale(v[i + 1], scale)),
                                     ToBt(Vector3::Scale(v[i + 2], scale)));
            // The shape keeps a plain pointer to the triangle mesh, so cp.mesh has to live as long
            // as the shape. That is why the shape is released first wherever both are dropped.
            out = std::make_unique<btBvhTriangleMeshShape>(cp.mesh.get(), true);
            break;
        }
    }
    // ColliderOf and ColliderOfWrapper read this pointer to get from a shape inside a body back to
    // its collider.
    out->setUserPointer(cp.collider);
    return out;
}

// World pose of the collider's shape: its transform moved by its (scaled) centre.
btTransform PhysicsWorld::Impl::ShapePose(const Collider& c) {
    const Transform& t = c.transform();
    const ColliderShape s = c.shape();
    // Mesh vertices are relative to the transform itself, so a mesh has no centre to add. For the
    // other kinds TransformPoint applies the scale to the centre, matching the scale baked into
    // the shape.
    Vector3 centre = s.kind == ShapeKind::Mesh ? t.position() : t.TransformPoint(s.center);
    return Pose(centre, t.rotation());
}

void PhysicsWorld::Impl::AddStandalone(btCollisionObject* o) {
    world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    ++membership;
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderProxy& cp, bool wake) {
    if (!cp.object) return;
    if (wake && cp.object->hasContactResponse()) WakeAround(cp.object.get());
    world.removeCollisionObject(cp.object.get());
    cp.object.reset();
    ++membership;
}

// Takes a body out of the world and drops its Bullet objects, keeping its velocity.
void PhysicsWorld::Impl::UnhookBody(BodyProxy& bp) {
    if (bp.body) {
        // Once marked changed, the component's own values are the newer ones.
        if (!bp.dirty) {
            bp.rb->velocity_ = FromBt(bp.body->getLinearVelocity());
            bp.rb->angularVelocity_ = FromBt(bp.body->getAngularVelocity());
        }
        WakeAround(bp.body.get());
        world.removeRigidBody(bp.body.get());
        ++membership;
    }
    bp.body.reset();
    bp.motion.reset();
    bp.compound.reset();
    MarkDirty(bp);
}

void PhysicsWorld::Impl::LeaveBody(ColliderProxy& cp) {
    BodyProxy* bp = cp.body;
    if (!bp) return;
    cp.body = nullptr;
    auto it = std::find(bp->members.begin(), bp->members.end(), &cp);
    if (it != bp->members.end()) bp->members.erase(it);
    // The compound still refers to the leaving shape, so the whole body is dropped rather than
    // edited. The caller may release the shape as soon as this returns.
    UnhookBody(*bp);
}

void PhysicsWorld::Impl::JoinBody(ColliderProxy& cp, BodyProxy& bp) {
    cp.body = &bp;
    // Inserting by serial keeps the members in attach order even when they are rebuilt at
    // different times. The order matters: RebuildBody takes friction and bounciness from the first
    // member.
    bp.members.insert(std::upper_bound(bp.members.begin(), bp.members.end(), &cp, BySerial<ColliderProxy>), &cp);
    UnhookBody(bp);
}

void PhysicsWorld::Impl::RebuildCollider(ColliderProxy& cp) {
    cp.dirty = false;
    Collider& c = *cp.collider;
    LeaveBody(cp);
    RemoveStandalone(cp);
    cp.shape.reset();

    Rigidbody* rb = c.attachedRigidbody();
    cp.attachedRb = rb;
    BodyProxy* bp = rb ? rb->proxy_ : nullptr;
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
        JoinBody(cp, *bp);
        return;
    }
    cp.object = std::make_unique<btCollisionObject>();
    cp.object->setCollisionShape(cp.shape.get());
    cp.object->setUserIndex(kStandaloneTag);
    cp.object->setUserPointer(&cp);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cp.object->setCollisionFlags(flags);
    // Never asleep to Bullet; whether it counts as awake in a step is the world's own call.
    cp.object->setActivationState(DISABLE_DEACTIVATION);
    cp.object->setFriction(c.material().friction);
    cp.object->setRestitution(c.material().bounciness);
    cp.object->setWorldTransform(ShapePose(c));
    cp.lastPos = c.transform().position();
    cp.lastRot = c.transform().rotation();
    AddStandalone(cp.object.get());
    WakeStatic(cp);
}

void PhysicsWorld::Impl::RebuildBody(BodyProxy& bp) {
    UnhookBody(bp);
    bp.dirty = false;
    Rigidbody& rb = *bp.rb;
    const Transform& t = rb.transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    const Quaternion invRot = Quaternion::Inverse(rot);

    bp.compound = std::make_unique<btCompoundShape>();
    for (ColliderProxy* cp : bp.members) {
        const Collider& c = *cp->collider;
        const ColliderShape s = c.shape();
        const Transform& ct = c.transform();
        Vector3 centre = s.kind == ShapeKind::Mesh ? ct.position() : ct.TransformPoint(s.center);
        btTransform local = Pose(invRot * (centre - pos), invRot * ct.rotation());
        bp.compound->addChildShape(local, cp->shape.get());
    }
    // One convex shape sitting at the body's origin is used as it is: Bullet then takes its
    // direct (faster) collision paths instead of the compound ones.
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
    if (!bp.members.empty()) {
        info.m_friction = bp.members.front()->collider->material().friction;
        info.m_restitution = bp.members.front()->collider->material().bounciness;
    }
    bp.body = std::make_unique<btRigidBody>(info);
    bp.body->setUserIndex(kBodyTag);
    bp.body->setUserPointer(&bp);
    if (kinematic) bp.body->setCollisionFlags(bp.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplySleepThresholds(*bp.body);
    world.addRigidBody(bp.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    ++membership;
    ApplySettings(bp);
    if (!kinematic) {
        bp.body->setLinearVelocity(ToBt(rb.velocity_) * bp.body->getLinearFactor());
        bp.body->setAngularVelocity(ToBt(rb.angularVelocity_) * bp.body->getAngularFactor());
    }
    bp.activeBeforeStep = true;
    // New, it meets what it overlaps in its first step, sleeping or not.
    Wake(bp);
    if (bp.sleepWhenBuilt) {
        bp.sleepWhenBuilt = false;
        bp.body->setLinearVelocity(btVector3(0, 0, 0));
        bp.body->setAngularVelocity(btVector3(0, 0, 0));
        bp.body->forceActivationState(ISLAND_SLEEPING);
        ++sleepingBodies;
    }
    bp.lastPos = pos;
    bp.lastRot = rot;
    bp.lastLayer = rb.gameObject().layer();
}

void PhysicsWorld::Impl::ApplySettings(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    btRigidBody& b = *bp.body;
    if (rb.isKinematic()) return;
    b.setFlags(rb.useGravity() ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                               : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    b.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    // The usual engine's drag divides velocity by (1 + drag * dt) per step; Bullet's damping
    // multiplies by (1 - d)^dt, so d is chosen to match at the fixed step.
    const float dt = Time::fixedDeltaTime();
    auto damping = [dt](float drag) {
        if (drag <= 0) return 0.0f;
        // With drag 1 and dt 0.02 one step should keep 1 / 1.02 = 0.980 of the velocity. Raised to
        // the power 50 that is about 0.372, so d is about 0.628, and Bullet's 0.372^0.02 gives
        // 0.980 again.
        return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
    };
    b.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    const int k = rb.constraints();
    // A frozen axis gets factor 0 and a free one 1, so freezing x and z gives (0, 1, 0) and leaves
    // just vertical movement.
    b.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    b.setAngularFactor(
        btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete) {
        btVector3 mn, mx;
        b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        // Half the length of the bounding box's half diagonal, and at least 0.01. A box of edge 1
        // used directly has half extents 0.5, a half diagonal of 0.866 and so a radius of 0.433.
        float extent = std::max(0.01f, ((mx - mn) * 0.5f).length() * 0.5f);
        if (bp.compound->getNumChildShapes() == 0) extent = 0.05f;
        bp.sweptRadius = extent;
    } else {
        bp.sweptRadius = 0;
    }
}

// Objects re-enter the broadphase so the pair filter judges them afresh (layer changed,
// collision matrix changed). What rested on or against the object may now pass through it, so
// the bodies around it wake, and it is awake itself for the next step.
void PhysicsWorld::Impl::Reinsert(btCollisionObject* o, bool wake) {
    if (!o) return;
    if (wake) WakeAround(o);
    ++membership;
    if (auto* rbody = btRigidBody::upcast(o); rbody && o->getUserIndex() == kBodyTag) {
        world.removeRigidBody(rbody);
        world.addRigidBody(rbody, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
        ApplySettings(*bp);
        Wake(*bp);
    } else {
        world.removeCollisionObject(o);
        AddStandalone(o);
        WakeStatic(*static_cast<ColliderProxy*>(o->getUserPointer()));
    }
}

// Every pair may change: everything is reinserted and every body wakes.
void PhysicsWorld::Impl::ReinsertAll() {
    for (auto& cp : colliders)
        if (cp->collider) Reinsert(cp->object.get(), false);
    for (auto& bp : bodies)
        if (bp->rb) Reinsert(bp->body.get(), false);
}

// Empty slots go, the order of the rest stays (it is the order of every rebuild and step).
void PhysicsWorld::Impl::CompactIfSparse() {
    if (deadColliders > kCompactAfter && deadColliders * 2 > colliders.size()) {
        std::erase_if(dirtyColliders, [](const ColliderProxy* cp) { return !cp->collider; });
        std::erase_if(awakeStatics, [](const ColliderProxy* cp) { return !cp->collider; });
        std::erase_if(colliders, [](const std::unique_ptr<ColliderProxy>& cp) { return !cp->collider; });
        deadColliders = 0;
    }
    if (deadBodies > kCompactAfter && deadBodies * 2 > bodies.size()) {
        std::erase_if(dirtyBodies, [](const BodyProxy* bp) { return !bp->rb; });
        std::erase_if(awakeKinematics, [](const BodyProxy* bp) { return !bp->rb; });
        std::erase_if(bodies, [](const std::unique_ptr<BodyProxy>& bp) { return !bp->rb; });
        deadBodies = 0;
    }
}

// Colliders first (they decide which body they join), then bodies, each in attach order.
void PhysicsWorld::Impl::RebuildDirty() {
    CompactIfSparse();
    if (!dirtyColliders.empty()) {
        // Swapping empties the queue before the work begins, so anything marked during the loop
        // lands in a separate list. The two vectors also trade their storage, which saves
        // allocations later.
        rebuilding.swap(dirtyColliders);
        std::sort(rebuilding.begin(), rebuilding.end(), BySerial<ColliderProxy>);
        for (ColliderProxy* cp : rebuilding)
            if (cp->collider && cp->dirty) RebuildCollider(*cp);
        rebuilding.clear();
    }
    // Tested after the colliders are done, because joining and leaving queue further bodies. Those
    // are rebuilt in this same call, so no body is left out of the world until the next one.
    if (!dirtyBodies.empty()) {
        rebuildingBodies.swap(dirtyBodies);
        std::sort(rebuildingBodies.begin(), rebuildingBodies.end(), BySerial<BodyProxy>);
        // A detached body stays queued with a null component until compaction, so it has to be
        // skipped here.
        for (BodyProxy* bp : rebuildingBodies)
            if (bp->rb && bp->dirty) RebuildBody(*bp);
        rebuildingBodies.clear();
    }
}

}  // namespace engine
