// The world's bookkeeping under churn: proxies leave their slots empty and are compacted later,
// changes wait on dirty lists, and each collider caches who receives its messages. None of it
// may lose, repeat or misdirect a message, or leave a body half built.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/EngineTest.h"

using namespace engine;
using physics_test::Body;
using physics_test::Box;
using physics_test::Recorder;

namespace {

class PhysicsBookkeepingTest : public testing_support::EngineTest {};

// A crate resting on the floor, so every step brings it a stay.
GameObject* Crate(const std::string& name, float x) {
    GameObject* c = Box(name, {x, 0.5f, 0});
    Body(c);
    return c;
}

TEST_F(PhysicsBookkeepingTest, ReceiversAddedOrRemovedWhileTouchingAreToldFromTheNextStep) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Crate("Crate", 0);
    auto* first = crate->AddComponent<Recorder>();
    Advance(0.5);
    ASSERT_GT(first->Count("CollisionStay:Floor"), 10);

    // A receiver that comes later is told too: the cached list follows the component list.
    auto* later = crate->AddComponent<Recorder>();
    Advance(0.2);
    EXPECT_GT(later->Count("CollisionStay:Floor"), 5);

    // One that goes is no longer told, and the one that stays still is.
    Destroy(first);
    Step();
    const int before = later->Count("CollisionStay:Floor");
    Advance(0.2);
    EXPECT_GT(later->Count("CollisionStay:Floor"), before + 5);

    // A body on the parent: its object's receivers hear the child collider's contacts, and a
    // receiver added there later as well.
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().SetPosition({5, 0.5f, 0});
    Body(cart);
    GameObject* side = Box("Side", {});
    side->transform().SetParent(&cart->transform(), false);
    Advance(0.3);
    auto* onCart = cart->AddComponent<Recorder>();
    Advance(0.2);
    EXPECT_GT(onCart->Count("CollisionStay:Floor"), 5);
}

TEST_F(PhysicsBookkeepingTest, MostBodiesLeavingAndNewOnesComingKeepTheRestWhole) {
    Box("Floor", {0, -0.5f, 0}, {200, 1, 40});
    std::vector<GameObject*> crates;
    for (int i = 0; i < 100; ++i)
        crates.push_back(Crate("Crate" + std::to_string(i), static_cast<float>(i) * 1.5f - 75));
    Advance(0.5);
    ASSERT_EQ(PhysicsWorld::Get().trackedPairCount(), 100);

    // 80 go, some by losing their body only, some whole, some switched off: their slots empty
    // out past the point where they are compacted.
    for (int i = 0; i < 80; ++i) {
        GameObject* c = crates[static_cast<std::size_t>(i)];
        if (i % 3 == 0)
            Destroy(c);
        else if (i % 3 == 1)
            Destroy(c->GetComponent<Rigidbody>());
        else
            c->SetActive(false);
    }
    std::vector<Recorder*> recorders;
    for (int i = 0; i < 10; ++i) {
        GameObject* c = Crate("New" + std::to_string(i), static_cast<float>(i) * 1.5f - 75);
        c->transform().SetPosition({static_cast<float>(i) * 1.5f - 75, 0.5f, 5});
        recorders.push_back(c->AddComponent<Recorder>());
    }
    Advance(1.0);
    // The 20 untouched crates, the 10 new ones and the 27 left as static boxes on the floor
    // (static against static: no pair) all stand where they should.
    EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), 30);
    for (int i = 80; i < 100; ++i)
        EXPECT_NEAR(crates[static_cast<std::size_t>(i)]->transform().position().y, 0.5f, 0.02f) << i;
    for (Recorder* r : recorders) {
        EXPECT_NEAR(r->transform().position().y, 0.5f, 0.02f);
        EXPECT_EQ(r->Count("CollisionEnter:Floor"), 1);
        EXPECT_GT(r->Count("CollisionStay:Floor"), 30);
    }
    // Back on, a switched-off crate is a body again and lands afresh.
    crates[2]->SetActive(true);
    auto* back = crates[2]->AddComponent<Recorder>();
    Advance(0.5);
    EXPECT_EQ(back->Count("CollisionEnter:Floor"), 1);
    EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), 31);
}

}  // namespace
