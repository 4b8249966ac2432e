// The physics world's pairs and messages: which pairs Bullet looks at, the touching pairs of a
// step with their contact points, and the trigger and collision messages to the receivers.
#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Contact points farther apart than this do not count as touching, metres.
constexpr float kTouchSlop = 0.001f;

bool Touching(const btManifoldPoint& pt) { return pt.getDistance() <= kTouchSlop; }

}  // namespace

// ---------------------------------------------------------------- look-ups

bool PhysicsWorld::Impl::InWorld(const Collider* c) { return c && c->proxy_ && c->isActiveAndEnabled(); }

// The tag decides how the user pointer is read, so it must be tested before the cast. A standalone
// object leads to its collider through its proxy, while a body's colliders hang on its shapes. An
// object with neither tag gives null.
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kStandaloneTag) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
    if (o->getUserIndex() != kBodyTag) return nullptr;
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return static_cast<Collider*>(shape->getUserPointer());
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() == 0) return nullptr;
    // An index outside the compound, such as the -1 of a caller that knows no child, falls back to
    // the first child. The answer is then some collider of the body, not necessarily the one that
    // was touched.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

Collider* PhysicsWorld::Impl::ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    // When a single child is being tested the wrapper holds that child's own shape, whose pointer
    // names the exact collider. Only a shape without a pointer goes through the object.
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return ColliderOf(w->getCollisionObject(), -1);
}

bool PhysicsWorld::Impl::IsIgnored(const Collider* a, const Collider* b) const {
    return !ignoredPairs.empty() && ignoredPairs.count(MakeKey(a, b)) != 0;
}

// Decides for two whole objects, not for single shapes. The rules treat both sides alike, so the
// order in which Bullet hands them over does not matter.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    struct Info {
        int layer = 0;
        bool dynamic = false, trigger = false, hasBody = false;
        const Rigidbody* rb = nullptr;
        const GameObject* go = nullptr;
        const Collider* collider = nullptr;
    };
    auto info = [](const btCollisionObject* o, Info& out) {
        if (o->getUserIndex() == kStandaloneTag) {
            auto* cp = static_cast<const ColliderProxy*>(o->getUserPointer());
            out.collider = cp->collider;
            out.go = &cp->collider->gameObject();
            out.trigger = cp->collider->isTrigger();
            // A standalone collider may still belong to a rigidbody. It then counts as having a
            // body but never as dynamic, which matters for the trigger rule at the end.
            out.rb = cp->attachedRb.get();
            out.hasBody = out.rb != nullptr;
        } else if (o->getUserIndex() == kBodyTag) {
            auto* bp = static_cast<const BodyProxy*>(o->getUserPointer());
            out.rb = bp->rb;
            out.go = &bp->rb->gameObject();
            // A body leaves collider and trigger unset, since it can carry several shapes. The
            // ignored-pair test below therefore only applies between two standalone objects.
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
    // Parts of one object, or of one rigidbody, never meet each other. The null test keeps two
    // colliders without a rigidbody from counting as parts of the same one.
    if (a.go == b.go || (a.rb && a.rb == b.rb)) return false;
    if (self.GetIgnoreLayerCollision(a.layer, b.layer)) return false;
    if (a.collider && b.collider && IsIgnored(a.collider, b.collider)) return false;
    if (a.dynamic || b.dynamic) return true;
    // With nothing dynamic, only a trigger is of interest, and only if a body is involved. A
    // kinematic body against a static trigger pairs; two static colliders, or two kinematic
    // bodies, do not.
    return (a.trigger || b.trigger) && (a.hasBody || b.hasBody);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->ShouldPair(static_cast<btCollisionObject*>(p0->m_clientObject),
                            static_cast<btCollisionObject*>(p1->m_clientObject));
}

// ---------------------------------------------------------------- pairs

bool PhysicsWorld::Impl::PairState::Live() const {
    // The serials noted when the pair was collected must still match. A collider whose proxy has
    // since been replaced by one with another serial thus does not pass for the old one, even
    // though the reference still holds.
    const Collider* ca = a.get();
    const Collider* cb = b.get();
    return ca && cb && ca->proxy_ && cb->proxy_ && ca->proxy_->serial == serialA && cb->proxy_->serial == serialB;
}

int PhysicsWorld::Impl::LivePairCount() const {
    return static_cast<int>(
        std::count_if(pairs.pairs.begin(), pairs.pairs.end(), [](const PairState& p) { return p.Live(); }));
}

// A collider leaving the world forgets whom it was told to pass through.
void PhysicsWorld::Impl::ForgetIgnored(const Collider* c) {
    if (ignoredPairs.empty()) return;
    const std::int64_t id = c->GetInstanceID();
    // The smallest possible second id makes lower_bound land on the first key of this collider.
    // For id 7 the walk takes {7, 9} and {7, 12} and stops at {8, 1}.
    const Key from{id, std::numeric_limits<std::int64_t>::min()};
    for (auto it = ignoredPairs.lower_bound(from); it != ignoredPairs.end() && it->first == id;) {
        // The mirrored key goes first, while the iterator still points at a valid entry to read it
        // from. Both sets must always hold the same pairs.
        ignoredPairsReversed.erase({it->second, it->first});
        it = ignoredPairs.erase(it);
    }
    // Pairs in which the collider is the second id can't be found by prefix in the main set. {3,
    // 7} is stored here as {7, 3}, so the same walk finds it.
    for (auto it = ignoredPairsReversed.lower_bound(from); it != ignoredPairsReversed.end() && it->first == id;) {
        ignoredPairs.erase({it->second, it->first});
        it = ignoredPairsReversed.erase(it);
    }
}

// One manifold holds the points of one collider pair (compound children get a manifold each);
// the pair is told by the manifold's first touching point.
void PhysicsWorld::Impl::CollectPairs(PairSet& now) {
    // The given set must come in empty, because pairs are appended and compared with its last
    // entry only.
    manifoldPairs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!Touching(pt)) continue;
            Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            // Bullet leaves the manifold of two sleeping sides as it was: still touching.
            const bool resting = !AwakeInStep(m->getBody0()) && !AwakeInStep(m->getBody1());
            // Both proxies are needed below, where their serials are read. Sides that lead to no
            // collider, or to the same one, make no pair.
            if (c0 && c1 && c0 != c1 && c0->proxy_ && c1->proxy_)
                manifoldPairs.push_back({MakeKey(c0, c1), i, c0, c1, resting});
            // One touching point is enough to name the pair. The points themselves are gathered in
            // the second pass, once the manifolds are sorted.
            break;
        }
    }
    // In place, so nothing is allocated.
    std::sort(manifoldPairs.begin(), manifoldPairs.end());
    // Sorting has put the manifolds of one pair next to each other, so a key that differs from the
    // last one starts a new pair, and the result is sorted by key as Notify needs it.
    for (const ManifoldPair& mp : manifoldPairs) {
        if (now.pairs.empty() || now.pairs.back().key != mp.key) {
            PairState ps;
            ps.key = mp.key;
            // Side a is the collider whose id comes first in the key, whichever way round Bullet
            // holds the bodies. The sides so stay the same from step to step.
            const bool firstIs0 = mp.c0->GetInstanceID() == mp.key.first;
            Collider* a = firstIs0 ? mp.c0 : mp.c1;
            Collider* b = firstIs0 ? mp.c1 : mp.c0;
            ps.a = a;
            ps.b = b;
            ps.serialA = a->proxy_->serial;
            ps.serialB = b->proxy_->serial;
            ps.trigger = mp.c0->isTrigger() || mp.c1->isTrigger();
            // The points of a pair lie in one unbroken run of the shared list, starting here and
            // contactCount long. This holds because a pair's manifolds are handled one after
            // another.
            ps.firstContact = now.contacts.size();
            ps.resting = true;
            now.pairs.push_back(std::move(ps));
        }
        PairState& ps = now.pairs.back();
        // A pair rests only if all its manifolds do: one awake manifold among three makes it
        // active again.
        ps.resting = ps.resting && mp.resting;
        // Triggers report no points, and a resting manifold adds none. A pair with one resting and
        // one awake manifold carries the awake one's points only.
        if (ps.trigger || mp.resting) continue;
        const bool firstIs0 = ps.a.get() == mp.c0;
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(mp.manifold);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!Touching(pt)) continue;
            ContactPoint cp;
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            Vector3 nB = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
            // The stored normal points from b towards a. If a is body1, Bullet's normal runs from
            // a to b and has to be turned round.
            cp.normal = firstIs0 ? nB : -nB;
            cp.separation = pt.getDistance();
            cp.thisCollider = ps.a.get();
            cp.otherCollider = ps.b.get();
            now.contacts.push_back(cp);
            ++ps.contactCount;
        }
    }
}

// A collider without a proxy or a body counts as standing still.
Vector3 PhysicsWorld::Impl::PreStepVelocity(const Collider* c) const {
    auto* cp = c->proxy_;
    if (cp && cp->body) return cp->body->preStepVelocity;
    return {};
}

// ---------------------------------------------------------------- messages

ReceiverCache::Stamp ReceiverCache::Of(const GameObject* go) {
    Stamp s;
    if (!go) return s;
    s.objectId = go->GetInstanceID();
    s.count = go->components().size();
    // Count and highest id together reveal a changed component list. Removing one component and
    // adding one with a higher id leaves the count the same but raises newest.
    for (const auto& c : go->components()) s.newest = std::max(s.newest, c->GetInstanceID());
    return s;
}

// The awake MonoBehaviours on the collider's object and on its body's object (when another).
void PhysicsWorld::Impl::Receivers(Collider* c) {
    // The collider must have a proxy, since its cache is used unchecked; Send makes sure of that
    // with InWorld.
    receivers.clear();
    ReceiverCache& rc = c->proxy_->receivers;
    GameObject& go = c->gameObject();
    Rigidbody* rb = c->proxy_->attachedRb.get();
    // Stays null when the rigidbody sits on the collider's own object, otherwise each handler
    // there would be listed and called twice.
    const GameObject* bodyObject = rb && &rb->gameObject() != &go ? &rb->gameObject() : nullptr;
    const ReceiverCache::Stamp own = ReceiverCache::Of(&go), body = ReceiverCache::Of(bodyObject);
    if (!rc.valid || !(rc.own == own) || !(rc.body == body)) {
        rc.candidates.clear();
        for (const GameObject* g : {static_cast<const GameObject*>(&go), bodyObject}) {
            if (!g) continue;
            for (const auto& comp : g->components())
                if (auto* mb = dynamic_cast<MonoBehaviour*>(comp.get())) rc.candidates.push_back(mb);
        }
        rc.own = own;
        rc.body = body;
        rc.valid = true;
    }
    // Whether a behaviour is awake is asked on every call and not cached, because it can change
    // without the component list changing.
    for (MonoBehaviour* mb : rc.candidates)
        if (mb->awoken()) receivers.emplace_back(mb);
}

// Fills the shared Collision for `self`'s side of the pair. The pair is checked afresh: an
// earlier handler may have switched off a collider, which makes the pair stale.
bool PhysicsWorld::Impl::FillCollision(const Event& e, Collider* self, Collider* other, bool selfIsA) {
    std::vector<ContactPoint>& out = collision.contacts_;
    out.clear();
    if (e.phase != Phase::Exit) {
        const PairState* live = pairs.Live(e.pair);
        if (!live) return false;
        const auto from = pairs.contacts.begin() + static_cast<std::ptrdiff_t>(live->firstContact);
        out.assign(from, from + static_cast<std::ptrdiff_t>(live->contactCount));
        // The points are stored as a sees them. For b the copy is mirrored: the normal is turned
        // and the two colliders change places.
        if (!selfIsA)
            for (ContactPoint& c : out) {
                c.normal = -c.normal;
                std::swap(c.thisCollider, c.otherCollider);
            }
    }
    collision.other_ = other;
    collision.self_ = self;
    // Self minus other: 3 against 1 along an axis gives 2, and the other side is told -2.
    collision.relativeVelocity_ = PreStepVelocity(self) - PreStepVelocity(other);
    return true;
}

// Enter and Stay look the pair up by its index in the current set, while Exit carries its own
// references, because its pair is no longer there.
void PhysicsWorld::Impl::Send(const Event& e) {
    Ref<Collider> sides[2];
    bool trigger = false;
    if (e.phase != Phase::Exit) {
        const PairState* live = pairs.Live(e.pair);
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
        if (!InWorld(self) || !InWorld(other)) return;
        Receivers(self);
        if (receivers.empty()) continue;
        if (trigger) {
            for (auto& r : receivers) {
                // Checked again before each receiver, since the handler just called may have
                // destroyed the next one or taken a collider out of the world.
                if (!r || !InWorld(sides[s].get()) || !InWorld(sides[1 - s].get())) continue;
                if (e.phase == Phase::Enter)
                    r->SendTriggerEnter(*other);
                else if (e.phase == Phase::Stay)
                    r->SendTriggerStay(*other);
                else
                    r->SendTriggerExit(*other);
            }
            continue;
        }
        if (!FillCollision(e, self, other, s == 0)) return;
        for (auto& r : receivers) {
            if (!r || !InWorld(sides[s].get()) || !InWorld(sides[1 - s].get())) continue;
            if (e.phase == Phase::Enter)
                r->SendCollisionEnter(collision);
            else if (e.phase == Phase::Stay)
                r->SendCollisionStay(collision);
            else
                r->SendCollisionExit(collision);
        }
    }
}

// Both pair sets are sorted by key, so one walk over the two tells exits (in the last step's
// set only), stays (in both) and enters (in this step's only).
void PhysicsWorld::Impl::Notify() {
    nextPairs.clear();
    CollectPairs(nextPairs);
    events.clear();
    const std::vector<PairState>& was = pairs.pairs;
    const std::vector<PairState>& now = nextPairs.pairs;
    std::size_t j = 0;
    for (const PairState& ps : was) {
        while (j < now.size() && now[j].key < ps.key) ++j;
        // With {1, 2} and {1, 5} in the last step and {1, 2} and {3, 4} in this one, {1, 5} exits,
        // {1, 2} stays and {3, 4} enters.
        if (j < now.size() && now[j].key == ps.key) continue;
        // A pair with a side that is stale or out of the world gets no Exit from here.
        if (!ps.Live() || !InWorld(ps.a.get()) || !InWorld(ps.b.get())) continue;
        events.push_back({Phase::Exit, 0, ps.a, ps.b});
    }
    std::size_t i = 0;
    for (std::size_t k = 0; k < now.size(); ++k) {
        while (i < was.size() && was[i].key < now[k].key) ++i;
        // The same key alone is not enough. If a collider got a new proxy between the steps, the
        // old pair is not live and the touch counts as an Enter.
        const bool stays = i < was.size() && was[i].key == now[k].key && was[i].Live();
        // A pair at rest on both sides stays quiet until one of them wakes.
        if (stays && now[k].resting) continue;
        // The index k points into this step's set, which becomes the current one by the swap
        // below. The swap must come before sending, or Send would look into the old pairs.
        events.push_back({stays ? Phase::Stay : Phase::Enter, k, {}, {}});
    }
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

}  // namespace engine
