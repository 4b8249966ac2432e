// The physics world and the transforms: pushing moved colliders and bodies into Bullet before a
// step or query, forces, the sweep of fast bodies, and writing dynamic bodies back afterwards.
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace engine {

namespace {
bool Near(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-7f; }
}  // namespace

void PhysicsWorld::Impl::SyncTransforms() {
    RebuildDirty();
    for (auto& slot : colliders) {
        ColliderProxy& cp = *slot;
        if (!cp.collider) continue;
        const Collider& c = *cp.collider;
        const Transform& t = c.transform();
        const int layer = c.gameObject().layer();
        // Nothing on the way to the root has changed: neither scale nor pose can have.
        const std::uint64_t version = t.chainVersion();
        if (version == cp.syncedVersion && layer == cp.lastLayer) continue;
        cp.syncedVersion = version;
        if (!Near(t.lossyScale(), cp.builtScale)) {
            MarkDirty(cp);
            continue;
        }
        if (layer != cp.lastLayer) {
            cp.lastLayer = layer;
            Reinsert(cp.object.get());
        }
        if (!cp.object) continue;
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (Near(p, cp.lastPos) && Near(q, cp.lastRot)) continue;
        cp.lastPos = p;
        cp.lastRot = q;
        // A solid collider moved by the game wakes what rested on it and what it moves into.
        const bool solid = cp.object->hasContactResponse();
        if (solid) WakeAround(cp.object.get());
        cp.object->setWorldTransform(ShapePose(c));
        world.updateSingleAabb(cp.object.get());
        WakeStatic(cp);
        if (solid) WakeAround(cp.object.get());
    }
    RebuildDirty();
    for (auto& bp : bodies)
        if (bp->rb) SyncBody(*bp);
}

void PhysicsWorld::Impl::SyncBody(BodyProxy& bp) {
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
    Wake(bp);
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

void PhysicsWorld::Impl::ApplyPendingForces() {
    for (auto& bp : bodies) {
        if (!bp->rb) continue;
        Rigidbody& rb = *bp->rb;
        if (!bp->body || rb.isKinematic()) {
            rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = {};
            continue;
        }
        Vector3 f = rb.pendingForce_ + rb.pendingAcceleration_ * rb.mass_;
        if (f.sqrMagnitude() > 0) bp->body->applyCentralForce(ToBt(f)), bp->body->activate(true);
        if (rb.pendingTorque_.sqrMagnitude() > 0)
            bp->body->applyTorque(ToBt(rb.pendingTorque_)), bp->body->activate(true);
        rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingTorque_ = {};
    }
}

void PhysicsWorld::Impl::RecordPreStep() {
    for (auto& bp : bodies) {
        if (!bp->rb) continue;
        bp->preStepVelocity = bp->body && !bp->rb->isKinematic() ? FromBt(bp->body->getLinearVelocity()) : Vector3{};
        if (!bp->body) continue;
        bp->preStepOrigin = bp->body->getWorldTransform().getOrigin();
        bp->activeBeforeStep = bp->body->isActive();
    }
}

// Bullet sweeps only convex bodies and ours are compounds, so fast bodies are swept here: a
// body that moved more than its own size is stopped where a sphere of its size first meets
// something it collides with, and loses the velocity into that surface.
void PhysicsWorld::Impl::ClampFastBodies() {
    struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
        Sweep(const Impl& impl, btCollisionObject* me, const btVector3& a, const btVector3& b)
            : ClosestConvexResultCallback(a, b), m(impl), self(me) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self || !o->hasContactResponse()) return false;
            return m.ShouldPair(self, o);
        }
        const Impl& m;
        btCollisionObject* self;
    };
    for (auto& bp : bodies) {
        if (!bp->rb || !bp->body || bp->sweptRadius <= 0 || bp->rb->isKinematic()) continue;
        btTransform& w = bp->body->getWorldTransform();
        btVector3 from = bp->preStepOrigin, to = w.getOrigin();
        if ((to - from).length() < bp->sweptRadius) continue;
        Sweep cb(*this, bp->body.get(), from, to);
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

// Bodies that slept through the step have not moved: their transforms stay as they are.
void PhysicsWorld::Impl::WriteBack() {
    sleepingBodies = 0;
    for (auto& bp : bodies) {
        if (!bp->rb || !bp->body) continue;
        const bool active = bp->body->isActive();
        if (!active) ++sleepingBodies;
        if (bp->rb->isKinematic() || (!active && !bp->activeBeforeStep)) continue;
        const btTransform& w = bp->body->getWorldTransform();
        Transform& t = bp->rb->transform();
        t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        // Read back what the transform holds, so rounding through a parent is not taken for a
        // move by the game.
        bp->lastPos = t.position();
        bp->lastRot = t.rotation();
    }
}

void PhysicsWorld::Impl::PrepareQuery() {
    const long frame = Engine::Current().frameCount();
    if (frame != lastSyncFrame) {
        SyncTransforms();
        lastSyncFrame = frame;
    } else {
        RebuildDirty();
    }
}

}  // namespace engine
