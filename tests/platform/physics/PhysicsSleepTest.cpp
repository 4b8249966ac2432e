// Resting bodies sleep and wake: when a body falls asleep, every cause that wakes it, and what a
// sleeping body still sees (notices, queries) and what it keeps quiet about.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "PhysicsTestUtil.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/EngineTest.h"

using namespace engine;
using physics_test::Body;
using physics_test::Box;
using physics_test::Recorder;

namespace {

// Runs boxes under simulated time and checks when a resting rigidbody falls asleep, what wakes it
// and which notices it goes on giving. Tests share a fixture that shortens the sleep time, lays a
// floor and hands back a crate already checked to be asleep. From there a test applies one cause,
// advances the clock briefly and reads IsSleeping() again. That wait matters: it has to give
// physics time to react, yet end before a woken body that lies still could doze off once more.
constexpr float kSleepTime = 0.3f;  // seconds; short, so the tests stay short

class PhysicsSleepTest : public testing_support::EngineTest {
protected:
    // Reads the current settings and replaces the time alone, so both thresholds keep the engine's
    // own values in tests that don't set them.
    PhysicsSleepTest() {
        SleepSettings s = Physics::sleepSettings();
        s.time = kSleepTime;
        Physics::SetSleepSettings(s);
    }
    // The slab is centred at y = -0.5 and 1 m thick, so its top lies at y = 0 and a 1 m box
    // centred at y = 0.5 just rests on it. It reaches 20 m from the origin along x and z.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // A crate resting on `floor`, asleep.
    Rigidbody* SleepingCrate(const std::string& name = "Crate", Vector3 at = {0, 0.5f, 0}) {
        Rigidbody* rb = Body(Box(name, at));
        // This advances the whole world by 1.3 s, so other bodies already in the scene move on and
        // may settle too.
        Advance(kSleepTime + 1.0f);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and can't
        // be used in a function that returns a pointer.
        EXPECT_TRUE(rb->IsSleeping()) << name;
        return rb;
    }
};

TEST_F(PhysicsSleepTest, BodyAtRestSleepsAfterTheSetTimeAndStaysPut) {
    Floor();
    Rigidbody* rb = Body(Box("Crate", {0, 0.5f, 0}));
    auto* rec = rb->gameObject().AddComponent<Recorder>();
    // 0.15 s is half the sleep time, so however still the crate lies it must be awake here. The
    // next advance brings the total to 0.95 s, well past 0.3 s.
    Advance(kSleepTime * 0.5f);
    EXPECT_FALSE(rb->IsSleeping());
    Advance(kSleepTime + 0.5f);
    ASSERT_TRUE(rb->IsSleeping());
    const Vector3 at = rb->transform().position();
    const int stays = rec->Count("CollisionStay:Floor");
    Advance(2.0);
    EXPECT_TRUE(rb->IsSleeping());
    // Exact equality is meant: a sleeping body must not creep, even by a rounding error.
    EXPECT_EQ(rb->transform().position(), at);
    EXPECT_EQ(rb->velocity(), Vector3());
    // Still touching: neither an exit nor stays while both sides rest.
    EXPECT_EQ(rec->Count("CollisionStay:Floor"), stays);
    EXPECT_EQ(rec->Count("CollisionExit:Floor"), 0);
    // The silence doesn't come from forgetting the contact: the crate and floor are still held as
    // one touching pair.
    EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), 1);

    // A falling or moving body never sleeps, however long it runs.
    GameObject* faller = Box("Faller", {20, 200, 20});
    Rigidbody* f = Body(faller);
    f->SetUseGravity(false);
    // With gravity off the speed stays at 0.5 m/s, so 3 s carry it from z = 20 to about 18.5,
    // under the 19 checked below.
    f->SetVelocity({0, 0, -0.5f});
    Advance(3.0);
    EXPECT_FALSE(f->IsSleeping());
    EXPECT_LT(faller->transform().position().z, 19.0f);
}

TEST_F(PhysicsSleepTest, EveryWakeCauseWakesASleepingBody) {
    struct Case {
        const char* name;
        // Each cause gets both objects and acts on one of them, or on the world's settings.
        std::function<void(Rigidbody& crate, GameObject& floor)> cause;
    } cases[] = {
        {"position set",
         [](Rigidbody& c, GameObject&) {
             c.transform().SetPosition({0, 1.5f, 0});
         }},
        {"rotation set",
         [](Rigidbody& c, GameObject&) {
             c.transform().SetRotation(Quaternion::Euler({0, 0, 30}));
         }},
        {"velocity set",
         [](Rigidbody& c, GameObject&) {
             c.SetVelocity({2, 0, 0});
         }},
        {"angular velocity set",
         [](Rigidbody& c, GameObject&) {
             c.SetAngularVelocity({0, 3, 0});
         }},
        {"force",
         [](Rigidbody& c, GameObject&) {
             c.AddForce({200, 0, 0});
         }},
        {"impulse (a kick)",
         [](Rigidbody& c, GameObject&) {
             c.AddForce({5, 3, 0}, ForceMode::Impulse);
         }},
        {"torque",
         [](Rigidbody& c, GameObject&) {
             c.AddTorque({0, 50, 0});
         }},
        {"moved by MovePosition",
         [](Rigidbody& c, GameObject&) {
             c.MovePosition({1, 0.5f, 0});
         }},
        {"teleported with its parent",
         [](Rigidbody& c, GameObject&) {
             GameObject* holder = GameObject::Create("Holder");
             c.transform().SetParent(&holder->transform());
             // Only the holder is moved here, so the crate has to notice a change of world
             // position that came through its parent.
             holder->transform().SetPosition({3, 0, 0});
         }},
        {"grabbed (kinematic) and let go",
         [](Rigidbody& c, GameObject&) {
             // No step runs between the two calls, so the body ends in the state it began in. The
             // switching itself has to wake it.
             c.SetIsKinematic(true);
             c.SetIsKinematic(false);
         }},
        {"mass changed", [](Rigidbody& c, GameObject&) { c.SetMass(4); }},
        {"collider changed",
         [](Rigidbody& c, GameObject&) {
             // At half the height the crate's underside is at y = 0.25, no longer on the floor.
             c.GetComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
         }},
        {"woken by code", [](Rigidbody& c, GameObject&) { c.WakeUp(); }},
        {"floor removed", [](Rigidbody&, GameObject& f) { Destroy(&f); }},
        {"floor switched off", [](Rigidbody&, GameObject& f) { f.SetActive(false); }},
        {"floor collider disabled", [](Rigidbody&, GameObject& f) { f.GetComponent<Collider>()->SetEnabled(false); }},
        {"floor moved down",
         [](Rigidbody&, GameObject& f) {
             // The floor's top drops to y = -1.5 and leaves the crate hanging until it wakes.
             f.transform().SetPosition({0, -2, 0});
         }},
        {"floor made a trigger", [](Rigidbody&, GameObject& f) { f.GetComponent<Collider>()->SetIsTrigger(true); }},
        {"floor moved to a layer the crate passes through",
         [](Rigidbody&, GameObject& f) {
             // The rule is set while the floor is still on its old layer, so the layer change on
             // the next line is what parts the two.
             Physics::IgnoreLayerCollision(0, 9);
             f.SetLayer(9);
         }},
        {"gravity changed",
         [](Rigidbody&, GameObject&) {
             Physics::SetGravity({0, 9.81f, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so floor and crate are made again below and no cause can act
        // on the next case.
        RestartEngine();
        Physics::SetSleepSettings({0.1f, 0.1f, kSleepTime});
        GameObject* floor = Floor();
        Rigidbody* crate = SleepingCrate();
        c.cause(*crate, *floor);
        // Must stay below kSleepTime: a cause such as WakeUp() or a new mass leaves the crate
        // lying still, and it would be asleep again after 0.3 s.
        Advance(0.05);  // two physics steps
        EXPECT_FALSE(crate->IsSleeping());
    }
}

// Writing a zero velocity to a body that already has none is no wake cause, so code that does it
// every frame doesn't keep the body awake.
TEST_F(PhysicsSleepTest, SettingStillnessOnASleepingBodyLeavesItAsleep) {
    Floor();
    Rigidbody* crate = SleepingCrate();
    crate->SetVelocity({});
    crate->SetAngularVelocity({});
    Advance(0.05);
    EXPECT_TRUE(crate->IsSleeping());
}

TEST_F(PhysicsSleepTest, ASleepingPileWakesWhenHitGrabbedOrWhenItsFloorGoes) {
    enum class Cause { Hit, Grab, FloorRemoved };
    for (Cause cause : {Cause::Hit, Cause::Grab, Cause::FloorRemoved}) {
        SCOPED_TRACE(static_cast<int>(cause));
        RestartEngine();
        Physics::SetSleepSettings({0.1f, 0.1f, kSleepTime});
        GameObject* floor = Floor();
        Rigidbody* pile[3] = {};
        // Centres at y = 0.5, 1.5 and 2.5, so each box rests on the one below.
        for (int i = 0; i < 3; ++i) pile[i] = Body(Box("Box" + std::to_string(i), {0, 0.5f + 1.0f * i, 0}));
        Advance(kSleepTime + 1.5f);
        for (Rigidbody* b : pile) ASSERT_TRUE(b->IsSleeping());
        const float topY = pile[2]->transform().position().y;
        if (cause == Cause::Hit) {
            // Thrown from the side into the middle box.
            Rigidbody* thrown = Body(Box("Thrown", {-4, 1.5f, 0}, {0.4f, 0.4f, 0.4f}));
            thrown->SetUseGravity(false);
            // The thrown box's front starts at x = -3.8 and the pile's side is at -0.5. At 15 m/s
            // the 3.3 m take 0.22 s, so the hit falls within the 0.4 s below.
            thrown->SetVelocity({15, 0, 0});
        } else if (cause == Cause::Grab) {
            pile[0]->SetIsKinematic(true);
            // Takes the lowest box out from under the other two, which lose their support as they
            // do when the floor goes.
            pile[0]->transform().SetPosition({0, 5, 5});
        } else {
            Destroy(floor);
        }
        Advance(0.4);
        // (The grabbed box is held still, kinematic, and sleeps as such.)
        for (Rigidbody* b : pile)
            if (!b->isKinematic()) {
                EXPECT_FALSE(b->IsSleeping()) << b->gameObject().name();
            }
        Advance(0.5);
        // The pile moved: knocked over, fallen onto the floor, or falling.
        EXPECT_NE(pile[2]->transform().position().y, topY);
    }
}

TEST_F(PhysicsSleepTest, AwakeAndMovingKinematicBodiesWakeWhatTheyTouch) {
    Floor();
    Rigidbody* crate = SleepingCrate();
    // An awake body landing on it.
    Rigidbody* dropped = Body(Box("Dropped", {0, 3, 0}, {0.5f, 0.5f, 0.5f}));
    bool woke = false;
    for (int i = 0; i < 60 && !woke; ++i) {
        Step();
        // Stopping at the first step that finds the crate awake means the dropped box has only
        // just landed, so it can't have rested long enough to sleep by the check below.
        woke = !crate->IsSleeping();
    }
    EXPECT_TRUE(woke);
    EXPECT_FALSE(dropped->IsSleeping());

    Rigidbody* other = SleepingCrate("Other", {5, 0.5f, 0});
    // A still kinematic body beside it leaves it asleep; one moving into it wakes it.
    Rigidbody* pusher = Body(Box("Pusher", {3.9f, 0.5f, 0}));
    pusher->SetIsKinematic(true);
    Advance(1.0);
    EXPECT_TRUE(other->IsSleeping());
    for (int i = 0; i < 30; ++i) {
        // Steps of 0.05 m close the gap in two moves; the rest of the 30 push the crate, up to 1.5
        // m of travel in all.
        pusher->MovePosition(pusher->transform().position() + Vector3(0.05f, 0, 0));
        Step();
    }
    EXPECT_FALSE(other->IsSleeping());
    EXPECT_GT(other->transform().position().x, 5.1f);
}

TEST_F(PhysicsSleepTest, SleepAndWakeUpByCode) {
    Floor();
    GameObject* go = Box("Crate", {0, 3, 0});
    Rigidbody* rb = Body(go);
    rb->Sleep();  // before the body is built: it starts asleep
    Advance(0.5);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_FLOAT_EQ(go->transform().position().y, 3.0f);  // hangs where it was put to sleep
    rb->WakeUp();
    // From y = 3 to 0.5 is a fall of 2.5 m, about 0.7 s at 9.81 m/s², so 1 s is enough to land.
    Advance(1.0);
    EXPECT_NEAR(go->transform().position().y, 0.5f, 0.05f);
    // Takes effect at once: the sleep state and the zero velocity are read with no step in
    // between.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vector3());
    // Out of the world a body is not asleep.
    go->SetActive(false);
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsSleepTest, ASleepingBodyIsStillSeenByQueriesTriggersAndNewColliders) {
    Floor();
    Rigidbody* crate = SleepingCrate();
    auto* rec = crate->gameObject().AddComponent<Recorder>();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody, crate);
    // The sphere spans y = 0.3 to 0.7, clear of the floor's top at 0, so the one result is the
    // crate.
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.2f).size(), 1u);

    // A trigger made around it, and a moving trigger (one carried by an awake body) reaching
    // it, both tell of it; neither wakes it.
    GameObject* zone = Box("Zone", {0, 0.5f, 0}, {3, 3, 3}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform().SetPosition({6, 10, 0});
    // Kinematic, so that the carrier stays up at y = 10 instead of falling.
    Body(carrier)->SetIsKinematic(true);
    GameObject* sensor = Box("Sensor", {}, {1, 1, 1}, true);
    sensor->transform().SetParent(&carrier->transform(), false);
    auto* sensorRec = sensor->AddComponent<Recorder>();
    Advance(0.1);
    EXPECT_EQ(zoneRec->Count("TriggerEnter:Crate"), 1);
    EXPECT_EQ(rec->Count("TriggerEnter:Zone"), 1);
    // A 1 m sensor carried here spans x = 0 to 1 and overlaps the right half of the crate.
    carrier->transform().SetPosition({0.5f, 0.5f, 0});
    Advance(0.1);
    EXPECT_EQ(sensorRec->Count("TriggerEnter:Crate"), 1);
    EXPECT_TRUE(crate->IsSleeping());
    // The zone and the crate rest: no stays and no exit; woken, the stays come back.
    const int stays = zoneRec->Count("TriggerStay:Crate");
    Advance(0.5);
    EXPECT_EQ(zoneRec->Count("TriggerStay:Crate"), stays);
    EXPECT_EQ(zoneRec->Count("TriggerExit:Crate"), 0);
    crate->WakeUp();
    Advance(0.1);
    EXPECT_GT(zoneRec->Count("TriggerStay:Crate"), stays);
    // Waking is not a new arrival: the count of enters stays at one.
    EXPECT_EQ(zoneRec->Count("TriggerEnter:Crate"), 1);
    // Pushed out, it leaves the zone.
    crate->SetVelocity({0, 0, 10});
    Advance(1.0);
    EXPECT_EQ(zoneRec->Count("TriggerExit:Crate"), 1);
}

TEST_F(PhysicsSleepTest, BadSleepSettingsAreRefusedWithAnError) {
    ExpectLog(LogType::Error, "Physics sleep settings");
    const SleepSettings before = Physics::sleepSettings();
    for (SleepSettings bad :
         {SleepSettings{-1, 0.1f, 1}, SleepSettings{0.1f, std::numeric_limits<float>::quiet_NaN(), 1},
          SleepSettings{0.1f, 0.1f, 0}, SleepSettings{0.1f, 0.1f, -2}}) {
        Physics::SetSleepSettings(bad);
        // The first two bad settings carry a valid time of 1, unlike the 0.3 in force, so this
        // also shows that a refusal takes over none of the values.
        EXPECT_EQ(Physics::sleepSettings().time, before.time);
        EXPECT_EQ(Physics::sleepSettings().linearThreshold, before.linearThreshold);
    }
    // An infinite time: nothing sleeps.
    Physics::SetSleepSettings({0.1f, 0.1f, Mathf::Infinity});
    Floor();
    Rigidbody* rb = Body(Box("Crate", {0, 0.5f, 0}));
    Advance(5.0);
    EXPECT_FALSE(rb->IsSleeping());
}

}  // namespace
