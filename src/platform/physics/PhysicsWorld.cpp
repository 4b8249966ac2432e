// The physics world: its life, the step, layers and the collision matrix, and the entry points
// of the components. The Bullet side is split by concern (see internal/PhysicsWorldImpl.h).
#include "platform/physics/internal/PhysicsWorld.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/physics/internal/BulletBlockPool.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace engine {

namespace {
// The empty entries keep slots 3, 6 and 7 unnamed: NameToLayer hands out slots from 8 up, so it
// does not fill them.
const char* const kBuiltinLayers[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // The filter needs its way back to this object before it is installed. Bullet asks it when a
    // pair is about to be made, not again for a pair it already holds, which is why a changed
    // ignore rule has to reinsert the objects concerned.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Sleeping bodies do not move, and every move by the game updates its object's box itself.
    world.setForceUpdateAllAabbs(false);
}

// ---------------------------------------------------------------- sleeping

void PhysicsWorld::Impl::ApplySleepThresholds(btRigidBody& b) const {
    // Bullet keeps these two thresholds per body, so each body needs them when it is built and
    // again when the settings change.
    b.setSleepingThresholds(self.sleep_.linearThreshold, self.sleep_.angularThreshold);
}

// Sorts objects by user index. A body gets a freshly computed box only while Bullet counts it
// active; a standalone collider only has its stored box set again, so code that moves one must
// update the box itself.
void RestAwareWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->getUserIndex() == kBodyTag) {
            if (o->isActive()) updateSingleAabb(o);
        } else if (btBroadphaseProxy* h = o->getBroadphaseHandle()) {
            // The box as it stands: the broadphase keeps static colliders where it always had
            // them, without the shape's box being worked out again.
            m_broadphasePairCache->setAabb(h, h->m_aabbMin, h->m_aabbMax, m_dispatcher1);
        }
    }
}

void RestAwareWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        // Being inactive is not enough to skip a body: one that still has some velocity is
        // predicted as usual, and only one at an exact standstill is passed over.
        if (!body->isActive() && body->getLinearVelocity().isZero() && body->getAngularVelocity().isZero()) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// Standalone colliders are built with DISABLE_DEACTIVATION, so isActive() would be true for them
// in every step. Their own awake flag answers instead.
bool AwakeInStep(const btCollisionObject* o) {
    if (o->getUserIndex() == kStandaloneTag) return static_cast<const ColliderProxy*>(o->getUserPointer())->awake;
    return o->isActive();
}

// The awake flag also guards the list, so a collider is queued once however often it is woken in a
// step. SettleStatics clears both. A collider that is part of a body, or has no shape, has no
// object and is ignored.
void PhysicsWorld::Impl::WakeStatic(ColliderProxy& cp) {
    if (!cp.object || cp.awake) return;
    cp.awake = true;
    awakeStatics.push_back(&cp);
}

void PhysicsWorld::Impl::Wake(BodyProxy& bp) {
    if (!bp.body) return;
    // The true forces activation; without it Bullet ignores the call for kinematic bodies.
    bp.body->activate(true);
    if (!bp.rb->isKinematic() || bp.awakeQueued) return;
    bp.awakeQueued = true;
    awakeKinematics.push_back(&bp);
}

void PhysicsWorld::Impl::SettleStatics() {
    for (ColliderProxy* cp : awakeStatics) cp->awake = false;
    awakeStatics.clear();
    for (BodyProxy* bp : awakeKinematics) {
        bp->awakeQueued = false;
        // Since it was queued, the body may have been detached, taken apart or made dynamic. Then
        // it only leaves the queue, and its velocity and activation state are left alone.
        if (!bp->rb || !bp->body || !bp->rb->isKinematic()) continue;
        // Bullet works a kinematic body's velocity out from its moves while it is awake; asleep
        // it has not moved, so it pushes nothing.
        bp->body->setLinearVelocity(btVector3(0, 0, 0));
        bp->body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet measures a kinematic body's velocity from its interpolation pose to its world
        // pose. Making the two equal leaves no old distance to be read as speed when it next
        // wakes.
        bp->body->setInterpolationWorldTransform(bp->body->getWorldTransform());
        bp->body->forceActivationState(ISLAND_SLEEPING);
    }
    awakeKinematics.clear();
}

// Searches with the box the broadphase holds for the object, so call it before the object is
// removed: without a broadphase handle nothing is woken.
void PhysicsWorld::Impl::WakeAround(const btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    const btBroadphaseProxy* h = o->getBroadphaseHandle();
    WakeAround(h->m_aabbMin, h->m_aabbMax, o);
}

void PhysicsWorld::Impl::WakeAround(const btVector3& lo, const btVector3& hi, const btCollisionObject* except) {
    // Saves the broadphase search when nothing sleeps. The count must therefore include bodies put
    // to sleep by code, or their neighbours could leave without waking them.
    if (sleepingBodies <= 0) return;
    struct Waker final : btBroadphaseAabbCallback {
        const btCollisionObject* except = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Only sleeping dynamic bodies are woken here. Kinematic ones have to go through Wake,
            // which queues them for SettleStatics.
            if (o != except && o->getUserIndex() == kBodyTag && !o->isKinematicObject() &&
                o->getActivationState() == ISLAND_SLEEPING)
                o->activate(true);
            return true;
        }
    } waker;
    waker.except = except;
    // A little beyond the box: what rests on a surface sits within Bullet's contact margin.
    const btVector3 slop(0.05f, 0.05f, 0.05f);
    // A box reaching from y = 0 to y = 1 is searched from -0.05 to 1.05, so a sleeper whose box
    // starts at 1.04 is still found.
    broadphase.aabbTest(lo - slop, hi + slop, waker);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_((physics_internal::BulletBlockPool::Install(), std::make_unique<Impl>(*this))) {
    for (int i = 0; i < 8; ++i) layerNames_[static_cast<std::size_t>(i)] = kBuiltinLayers[i];
    impl_->world.setGravity(ToBt(gravity_));
    // With no current engine the initial sleep_ values stay; they also stay if SetSleepSettings
    // refuses the engine's values.
    if (const Engine* e = Engine::TryCurrent()) SetSleepSettings(e->settings().sleep);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; any still here are let go without Bullet.
    for (auto& cp : impl_->colliders) {
        if (!cp->collider) continue;
        // No waking of neighbours: this world will not step again.
        impl_->RemoveStandalone(*cp, false);
        cp->collider->proxy_ = nullptr;
        cp->collider->world_ = nullptr;
    }
    for (auto& bp : impl_->bodies) {
        if (!bp->rb) continue;
        // The Bullet world holds a plain pointer to the body, so the body must leave it before
        // being destroyed.
        if (bp->body) impl_->world.removeRigidBody(bp->body.get());
        bp->body.reset();
        // A component that outlives the world must not keep pointers into it.
        bp->rb->proxy_ = nullptr;
        bp->rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() { return *Engine::Current().GetOrAddSystem<PhysicsWorld>(); }

// Runs one step in a fixed order. The game's moves and pending forces go in before Bullet steps,
// results are written back afterwards, and messages follow so that their handlers find the new
// state. SettleStatics comes last because what was woken counts as awake for the whole step.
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
    m.RecordPreStep();
    // Bullet keeps the time to sleep in one global: set from this world before each step.
    gDeactivationTime = sleep_.time;
    // One substep at most, exactly dt long: a dt of 0.02 advances the world by one step of 0.02
    // and leaves no remainder for Bullet to carry over or interpolate.
    m.world.stepSimulation(dt, 1, dt);
    m.ClampFastBodies();
    m.WriteBack();
    m.Notify();
    m.SettleStatics();
}

void PhysicsWorld::SetSleepSettings(const SleepSettings& s) {
    auto valid = [](float v) { return v >= 0; };  // false for NaN too
    // Zero is a valid threshold but not a valid time, because Bullet reads a deactivation time of
    // 0 as "never sleep". Infinity passes, and a body's rest timer never reaches it. Writing the
    // test as !(time > 0) refuses NaN as well.
    if (!valid(s.linearThreshold) || !valid(s.angularThreshold) || !(s.time > 0)) {
        Debug::LogError("Physics sleep settings: thresholds must be 0 or more and the time above 0 (got " +
                        std::to_string(s.linearThreshold) + " m/s, " + std::to_string(s.angularThreshold) + " rad/s, " +
                        std::to_string(s.time) + " s); unchanged");
        return;
    }
    // Bodies already built get the new thresholds below and later ones get them in RebuildBody;
    // the time is picked up by the next FixedStep.
    sleep_ = s;
    for (auto& bp : impl_->bodies)
        if (bp->body) impl_->ApplySleepThresholds(*bp->body);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
    impl_->lastSyncFrame = Engine::Current().frameCount();
}

// ---------------------------------------------------------------- layers

int PhysicsWorld::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    // All 32 slots are searched before a free one is given out, so a name cannot take a second
    // slot. In a new world "UI" returns 5, the first unknown name gets 8 and the next one 9.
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
    // Setting a rule that already holds stops here, which spares reinserting every object and
    // waking every body.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    auto set = [this, ignore](int row, int col) {
        // Each rule is stored in both rows, so the order of the layers does not matter: ignoring 8
        // and 9 sets bit 9 in row 8 and bit 8 in row 9. The shift is unsigned because col can be
        // 31, the sign bit of an int.
        unsigned bit = 1u << col;
        ignoreMatrix_[static_cast<std::size_t>(row)] = ignore ? (ignoreMatrix_[static_cast<std::size_t>(row)] | bit)
                                                              : (ignoreMatrix_[static_cast<std::size_t>(row)] & ~bit);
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
    // The pair is stored once in each order, in two sets that must change together.
    auto key = Impl::MakeKey(a, b);
    const Impl::Key reversed{key.second, key.first};
    if (ignore) {
        impl_->ignoredPairs.insert(key);
        impl_->ignoredPairsReversed.insert(reversed);
    } else {
        impl_->ignoredPairs.erase(key);
        impl_->ignoredPairsReversed.erase(reversed);
    }
    // Reinserts whatever carries each collider: its own object, or the whole body it is part of. A
    // collider with neither is judged by the filter when it is first added.
    for (Collider* c : {a, b})
        if (c->proxy_ && c->proxy_->object)
            impl_->Reinsert(c->proxy_->object.get());
        else if (c->proxy_ && c->proxy_->body && c->proxy_->body->body)
            impl_->Reinsert(c->proxy_->body->body.get());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    // Bullet passes new gravity on only to bodies that are active. The loop below gives it to the
    // sleeping ones too and wakes them, so a body asleep on the floor does not stay there when
    // gravity turns upwards.
    impl_->world.setGravity(ToBt(g));
    for (auto& bp : impl_->bodies)
        if (bp->body) {
            impl_->ApplySettings(*bp);
            impl_->Wake(*bp);
        }
}

int PhysicsWorld::bulletObjectCount() const { return impl_->world.getNumCollisionObjects(); }
int PhysicsWorld::trackedPairCount() const { return impl_->LivePairCount(); }

// ---------------------------------------------------------------- component entry points

void PhysicsWorld::Attach(Collider* c) { impl_->AttachCollider(c); }
void PhysicsWorld::Detach(Collider* c) { impl_->DetachCollider(c); }

void PhysicsWorld::ShapeChanged(Collider* c) {
    // Only queues a rebuild, so several changes before the next step or query cost one.
    if (c->proxy_) impl_->MarkDirty(*c->proxy_);
}

void PhysicsWorld::Attach(Rigidbody* rb) { impl_->AttachBody(rb); }
void PhysicsWorld::Detach(Rigidbody* rb) { impl_->DetachBody(rb); }

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    // The rebuild discards the Bullet body and starts the new one from the component's velocities,
    // so the current ones are saved first. This must precede MarkDirty: on a body already marked,
    // the component's values are the newer ones and must not be overwritten.
    if (bp->body && !bp->dirty) {
        bp->rb->velocity_ = FromBt(bp->body->getLinearVelocity());
        bp->rb->angularVelocity_ = FromBt(bp->body->getAngularVelocity());
    }
    // Kinematic switches change what pairs with what, so the colliders are redone as well.
    impl_->MarkSubtree(rb->gameObject());
    impl_->MarkDirty(*bp);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    // The changes below are made on a live dynamic body without a rebuild. In the other cases the
    // full route through BodyChanged is taken.
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) {
        BodyChanged(rb);
        return;
    }
    btRigidBody& b = *bp->body;
    const float mass = rb->mass();
    btVector3 inertia(0, 0, 0);
    if (bp->compound->getNumChildShapes() > 0) b.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // Bullet treats zero inertia as a body that cannot be turned. A body without shapes gets 0.4
    // times its mass on each axis instead, so a mass of 10 gives 4.
    if (inertia.length2() <= 0) inertia = btVector3(mass, mass, mass) * 0.4f;
    b.setMassProps(mass, inertia);
    // setMassProps sets only the local inertia; this brings the world-space tensor into line with
    // it.
    b.updateInertiaTensor();
    // Follows the mass change because Bullet's setGravity works out the gravity force from the
    // body's current mass.
    impl_->ApplySettings(*bp);
    b.activate(true);
}

void PhysicsWorld::ApplyVelocity(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    // For a body not built yet or marked changed, the value waits in the component until
    // RebuildBody hands it to the new dynamic body.
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return;
    btRigidBody& b = *bp->body;
    // Frozen axes hold for velocities set directly, not only for forces.
    b.setLinearVelocity(ToBt(rb->velocity_) * b.getLinearFactor());
    b.setAngularVelocity(ToBt(rb->angularVelocity_) * b.getAngularFactor());
    // A sleeping body given a velocity wakes, and so does one about to sleep given a speed above
    // the thresholds (its island would otherwise fall asleep in the next step and drop it).
    // Otherwise an awake body keeps its way to sleep: a body held still by code every step (a
    // parked car, a character standing) may fall asleep as well.
    const int state = b.getActivationState();
    // Read back after the axis factors were applied, so a speed along a frozen axis does not count
    // as movement.
    const btVector3 &v = b.getLinearVelocity(), &w = b.getAngularVelocity();
    const float lin = sleep_.linearThreshold, ang = sleep_.angularThreshold;
    // Compared as squares: with a linear threshold of 0.5, a speed of 0.6 gives 0.36 against 0.25
    // and counts as moving.
    const bool moving = v.length2() >= lin * lin || w.length2() >= ang * ang;
    if ((state == ISLAND_SLEEPING && (!v.fuzzyZero() || !w.fuzzyZero())) || (state == WANTS_DEACTIVATION && moving))
        b.activate(true);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* rb) const {
    BodyProxy* bp = rb->proxy_;
    // While a body is unbuilt, marked changed or kinematic, the component holds the value that
    // counts; otherwise Bullet does.
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return rb->velocity_;
    return FromBt(bp->body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* rb) const {
    BodyProxy* bp = rb->proxy_;
    if (!bp || !bp->body || bp->dirty || rb->isKinematic()) return rb->angularVelocity_;
    return FromBt(bp->body->getAngularVelocity());
}

bool PhysicsWorld::BodySleeping(const Rigidbody* rb) const {
    const BodyProxy* bp = rb->proxy_;
    // A body waiting for a rebuild reports awake, even if SleepBody has already asked for it to
    // sleep.
    return bp && bp->body && !bp->dirty && bp->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SleepBody(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    rb->velocity_ = rb->angularVelocity_ = {};
    if (!bp->body || bp->dirty) {
        // There is no current Bullet body to put to sleep, so RebuildBody does it once the new one
        // is in the world.
        bp->sleepWhenBuilt = true;
        return;
    }
    btRigidBody& b = *bp->body;
    // Leaving here keeps a second call from counting the same body twice in sleepingBodies.
    if (b.getActivationState() == ISLAND_SLEEPING) return;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    b.forceActivationState(ISLAND_SLEEPING);
    ++impl_->sleepingBodies;
}

void PhysicsWorld::WakeBody(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    // Cancels a sleep request still waiting for the rebuild, so the later of the two calls
    // decides.
    bp->sleepWhenBuilt = false;
    impl_->Wake(*bp);
}

}  // namespace engine
