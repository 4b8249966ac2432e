// Contact messages stay consistent while handlers reshape the set of touching pairs: the world
// keeps its pairs in reused buffers, so a message must never carry another pair's contacts or
// read a pair a handler has just dropped.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestUtil.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/EngineTest.h"

using namespace engine;
using physics_test::Body;
using physics_test::Box;

namespace {

// Checks every contact message it gets against its own collider and position.
class ContactChecker : public MonoBehaviour {
public:
    int enters = 0, stays = 0, faults = 0;

protected:
    void OnCollisionEnter(Collision& c) override {
        ++enters;
        Check(c);
    }
    void OnCollisionStay(Collision& c) override {
        ++stays;
        Check(c);
    }

private:
    void Check(const Collision& c) {
        const Collider* mine = GetComponent<Collider>();
        const float x = transform().position().x;
        if (c.contactCount() == 0) ++faults;
        for (const ContactPoint& p : c.contacts()) {
            if (p.thisCollider != mine || p.otherCollider != c.collider()) ++faults;
            if (std::fabs(p.point.x - x) > 0.6f) ++faults;  // under this crate, not another
            if (p.normal.y < 0.99f) ++faults;               // from the floor up towards the crate
        }
    }
};

// On the floor: the first time a chosen crate's stay arrives, switches that crate's collider
// off (and, if asked, straight back on) before the crate's own side of the message is sent.
class Switcher : public MonoBehaviour {
public:
    std::string target;
    bool backOn = false;
    bool done = false;

protected:
    void OnCollisionStay(Collision& c) override {
        if (done || c.gameObject()->name() != target) return;
        done = true;
        c.collider()->SetEnabled(false);
        if (backOn) c.collider()->SetEnabled(true);
    }
};

class PhysicsNotificationTest : public testing_support::EngineTest {};

TEST_F(PhysicsNotificationTest, ColliderSwitchedInsideAHandlerLeavesTheOtherPairsMessagesIntact) {
    struct Case {
        const char* name;
        bool backOn;
        int pairsAfter;
    };
    const Case cases[] = {{"switched off", false, 3}, {"switched off and on again", true, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RestartEngine();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        auto* sw = floor->AddComponent<Switcher>();
        sw->target = "Crate1";
        sw->backOn = k.backOn;
        std::vector<ContactChecker*> crates;
        for (int i = 0; i < 4; ++i) {
            GameObject* c = Box("Crate" + std::to_string(i), {static_cast<float>(i) * 3, 0.5f, 0});
            Body(c);
            crates.push_back(c->AddComponent<ContactChecker>());
        }
        Advance(0.5);
        ASSERT_TRUE(sw->done);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("crate " + std::to_string(i));
            EXPECT_EQ(crates[static_cast<std::size_t>(i)]->faults, 0);
            if (i != 1) {
                EXPECT_GT(crates[static_cast<std::size_t>(i)]->stays, 15);
            }
        }
        // Back on, the pair is a new one: it begins again with an enter.
        EXPECT_EQ(crates[1]->enters, k.backOn ? 2 : 1);
        EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), k.pairsAfter);
    }
}

TEST_F(PhysicsNotificationTest, EachChildColliderOfABodyGetsItsOwnContacts) {
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({0, 0.5f, 0});
    Body(car, 10);
    Collider* wheels[2] = {};
    for (int s = 0; s < 2; ++s) {
        GameObject* w = Box(s ? "WheelR" : "WheelL", {}, {0.5f, 0.5f, 0.5f});
        w->transform().SetParent(&car->transform(), false);
        w->transform().SetLocalPosition({s ? 1.0f : -1.0f, 0, 0});
        wheels[s] = w->GetComponent<Collider>();
    }
    // The floor's view: one message per wheel per step, each with that wheel's points only.
    struct FloorView : MonoBehaviour {
        Collider* wheels[2] = {};
        int perWheel[2] = {};
        int faults = 0;
        void OnCollisionStay(Collision& c) override {
            const int s = c.collider() == wheels[1] ? 1 : 0;
            if (c.collider() != wheels[s] || c.contactCount() == 0) ++faults;
            ++perWheel[s];
            for (const ContactPoint& p : c.contacts()) {
                if (p.otherCollider != wheels[s] || p.thisCollider != GetComponent<Collider>()) ++faults;
                if (std::fabs(p.point.x - (s ? 1.0f : -1.0f)) > 0.3f) ++faults;
                if (p.normal.y > -0.99f) ++faults;  // from the wheel down towards the floor
            }
        }
    };
    auto* view = floor->AddComponent<FloorView>();
    view->wheels[0] = wheels[0];
    view->wheels[1] = wheels[1];
    Advance(1.0);
    EXPECT_EQ(view->faults, 0);
    EXPECT_GT(view->perWheel[0], 20);
    EXPECT_EQ(view->perWheel[0], view->perWheel[1]);
    EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), 2);
}

// A step asked for from a handler would resend from the buffers being sent; it is refused.
TEST_F(PhysicsNotificationTest, StepFromInsideAMessageIsRefusedWithAnError) {
    ExpectLog(LogType::Error, "physics step was asked for from inside a physics message");
    struct Stepper : MonoBehaviour {
        int stays = 0;
        void OnCollisionEnter(Collision&) override { PhysicsWorld::Get().FixedStep(0.02f); }
        void OnCollisionStay(Collision&) override { ++stays; }
    };
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Box("Crate", {0, 0.6f, 0});
    Body(crate);
    auto* stepper = crate->AddComponent<Stepper>();
    Advance(0.5);
    EXPECT_EQ(log->Count(LogType::Error, "physics step was asked for from inside a physics message"), 1) << log->Dump();
    EXPECT_GT(stepper->stays, 15);
}

}  // namespace
