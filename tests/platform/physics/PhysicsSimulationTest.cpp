// Rigid bodies, the fixed step on game time, the collision matrix and notifications.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "platform/core/Time.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/EngineTest.h"

using namespace engine;
using physics_test::Body;
using physics_test::Box;
using physics_test::Recorder;

namespace {

// Drives rigid bodies through frames of game time and checks where they end up and which messages
// were sent. Step and Advance move time on, the physics world simulates, and the tests read the
// result back from transforms and velocities. Recorder components collect messages by kind and by
// the name of the other object, so the names in a scene matter. Expected numbers follow from a
// step of 0.02 s and gravity of 9.81, which several tests set to zero to leave motion undisturbed.
class PhysicsSimulationTest : public testing_support::EngineTest {
protected:
    // The slab is 1 thick around y -0.5, so its top is at y 0 and a unit box resting on it has its
    // centre at 0.5.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

TEST_F(PhysicsSimulationTest, DynamicBodyFallsAndRestsOnTheFloorWritingItsTransform) {
    Floor();
    GameObject* crate = Box("Crate", {0, 3, 0});
    Rigidbody* rb = Body(crate);
    // Still in the air after this: the bottom face has 2.5 m to fall, which takes about 0.71 s,
    // and half a second covers only about 1.2 m.
    Advance(0.5);
    EXPECT_LT(crate->transform().position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Advance(3.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsSimulationTest, KinematicAndGravityFreeBodiesDoNotFall) {
    GameObject* k = Box("Kinematic", {0, 3, 0});
    Body(k)->SetIsKinematic(true);
    GameObject* g = Box("Floating", {5, 3, 0});
    Body(g)->SetUseGravity(false);
    Advance(2.0);
    EXPECT_FLOAT_EQ(k->transform().position().y, 3.0f);
    EXPECT_NEAR(g->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsSimulationTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        Vector3 push;
        float expectedVx;  // after one physics step, m/s
    } cases[] = {
        {ForceMode::Impulse, 1.0f, {70, 10, 0}, 70.0f},  // the kick: 70 N s on 1 kg
        {ForceMode::Impulse, 2.0f, {70, 0, 0}, 35.0f},
        {ForceMode::VelocityChange, 5.0f, {3, 0, 0}, 3.0f},
        {ForceMode::Force, 2.0f, {100, 0, 0}, 100.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 9.0f, {50, 0, 0}, 50.0f * 0.02f},
    };
    Physics::SetGravity({0, 0, 0});
    // The modes differ in whether mass and step length count. Impulse divides by mass, 70 / 2 =
    // 35; Force also multiplies by the step, 100 / 2 * 0.02 = 1; Acceleration leaves the mass out,
    // 50 * 0.02 = 1; VelocityChange is taken as it is.
    for (const Case& c : cases) {
        GameObject* go = Box("Body", {0, 10, 0});
        Rigidbody* rb = Body(go, c.mass);
        Step(0.02);  // the body enters the world
        rb->AddForce(c.push, c.mode);
        Step(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
        DestroyImmediate(go);
    }
}

TEST_F(PhysicsSimulationTest, ImpulseOfSeventyOnOneKilogramReadsAtOnceAndMovesTheBody) {
    GameObject* go = Box("Player", {0, 1, 0});
    Rigidbody* rb = Body(go, 1.0f);
    rb->SetVelocity({});
    rb->AddForce(Vector3{70, 10, 0}, ForceMode::Impulse);
    // No step has run yet: the impulse must already show in the velocity, 70 N s / 1 kg = 70 m/s.
    EXPECT_NEAR(rb->velocity().x, 70.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-4f);
    Step(0.02);
    EXPECT_NEAR(rb->velocity().x, 70.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 10.0f - 9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(go->transform().position().x, 70.0f * 0.02f, 1e-3f);
}

TEST_F(PhysicsSimulationTest, NothingMovesAtTimeScaleZero) {
    GameObject* go = Box("Crate", {0, 5, 0});
    Rigidbody* rb = Body(go);
    rb->SetVelocity({1, 0, 0});
    Time::SetTimeScale(0);
    // Frames go by but game time does not, so neither the velocity nor gravity may move the crate.
    // The velocity set before still takes effect once time runs again.
    Advance(2.0);
    EXPECT_EQ(go->transform().position(), (Vector3{0, 5, 0}));
    Time::SetTimeScale(1);
    Advance(0.1);
    EXPECT_LT(go->transform().position().y, 5.0f);
    EXPECT_GT(go->transform().position().x, 0.0f);
}

TEST_F(PhysicsSimulationTest, ContactsReportPointsNormalsAndTheOtherSide) {
    GameObject* floor = Floor();
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* ball = Box("Ball", {0, 1, 0});
    Rigidbody* rb = Body(ball);
    auto* rec = ball->AddComponent<Recorder>();
    rb->SetVelocity({0, -5, 0});
    Advance(0.5);
    ASSERT_EQ(rec->Count("CollisionEnter:Floor"), 1) << testing::PrintToString(rec->events);
    EXPECT_EQ(floorRec->Count("CollisionEnter:Ball"), 1);
    EXPECT_GT(rec->Count("CollisionStay:Floor"), 0);
    ASSERT_FALSE(rec->lastContacts.empty());
    for (const ContactPoint& c : rec->lastContacts) {
        EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
        EXPECT_EQ(c.otherCollider, floor->GetComponent<Collider>());
    }
    EXPECT_LT(rec->lastRelativeVelocity.y, -4.0f);
    // In the ball's own space the contacts are at its bottom face.
    ASSERT_FALSE(rec->lastLocalPoints.empty());
    EXPECT_NEAR(rec->lastLocalPoints[0].y, -0.5f, 0.05f);
    // Lifted away: one exit.
    rb->SetIsKinematic(true);
    ball->transform().SetPosition({0, 5, 0});
    Advance(0.1);
    EXPECT_EQ(rec->Count("CollisionExit:Floor"), 1);
}

TEST_F(PhysicsSimulationTest, PlayerPairSwitchedOffPassesThroughAndReportsNothing) {
    const int player = LayerMask::NameToLayer("Player");
    ASSERT_FALSE(Physics::GetIgnoreLayerCollision(player, player));
    Physics::IgnoreLayerCollision(player, player, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, player));
    Physics::SetGravity({0, 0, 0});
    auto make = [&](const char* name, float x, float vx) {
        GameObject* go = Box(name, {x, 0, 0});
        go->SetLayer(player);
        Body(go)->SetVelocity({vx, 0, 0});
        return go->AddComponent<Recorder>();
    };
    // The boxes close at 8 m/s from 4 m apart and would touch after about 0.4 s. With nothing in
    // the way each covers 4 m in the second, ending at 2 and -2.
    Recorder* a = make("A", -2, 4);
    Recorder* b = make("B", 2, -4);
    Advance(1.0);
    EXPECT_TRUE(a->events.empty()) << testing::PrintToString(a->events);
    EXPECT_TRUE(b->events.empty());
    EXPECT_GT(a->transform().position().x, 1.5f);  // crossed over
    EXPECT_LT(b->transform().position().x, -1.5f);

    // Switched back on: they block each other again.
    Physics::IgnoreLayerCollision(player, player, false);
    a->GetComponent<Rigidbody>()->SetVelocity({-4, 0, 0});
    b->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    Advance(1.0);
    EXPECT_EQ(a->Count("CollisionEnter:B"), 1);
    // A stays on the right of B. Unit boxes that block each other keep their centres about 1
    // apart; 0.9 leaves room for slight overlap.
    EXPECT_GT(a->transform().position().x - b->transform().position().x, 0.9f);
}

TEST_F(PhysicsSimulationTest, LayerChangedAtRunTimeFollowsTheMatrix) {
    const int ghost = LayerMask::NameToLayer("Ghost");
    Physics::IgnoreLayerCollision(ghost, 0, true);
    Floor();
    GameObject* crate = Box("Crate", {0, 1, 0});
    Body(crate);
    Advance(1.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // The crate is already resting, so the new layer must also undo a contact that exists, not
    // just stop later ones from forming.
    crate->SetLayer(ghost);
    Advance(1.0);
    EXPECT_LT(crate->transform().position().y, -1.0f);  // fell through
}

TEST_F(PhysicsSimulationTest, TriggerNotifiesEnterStayExitWithoutBlocking) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    Physics::SetGravity({0, 0, 0});
    GameObject* runner = Box("Runner", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(runner);
    auto* rec = runner->AddComponent<Recorder>();
    // Touches the zone at x -1.25 after about 0.6 s and leaves it at 1.25 after about 1.4 s, so
    // enter, stays and exit fit in the 2 s, which end near x 3.
    rb->SetVelocity({3, 0, 0});
    Advance(2.0);
    EXPECT_EQ(rec->Count("TriggerEnter:Zone"), 1) << testing::PrintToString(rec->events);
    EXPECT_EQ(zoneRec->Count("TriggerEnter:Runner"), 1);
    EXPECT_GT(rec->Count("TriggerStay:Zone"), 5);
    EXPECT_EQ(rec->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(zoneRec->Count("TriggerExit:Runner"), 1);
    EXPECT_EQ(rec->Count("CollisionEnter:Zone"), 0);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-3f);  // not slowed
    EXPECT_GT(runner->transform().position().x, 2.5f);
}

TEST_F(PhysicsSimulationTest, TriggerOnAChildReachesTheBodyObjectToo) {
    GameObject* rig = GameObject::Create("Rig");
    Body(rig)->SetIsKinematic(true);
    auto* rigRec = rig->AddComponent<Recorder>();
    GameObject* sensor = Box("Sensor", {}, {1, 1, 1}, true);
    // The sensor has no body of its own, so it belongs to the kinematic one on Rig; that is why
    // the recorders of both objects hear of the car.
    sensor->transform().SetParent(&rig->transform(), false);
    auto* sensorRec = sensor->AddComponent<Recorder>();
    GameObject* car = Box("Car", {0, 0, 0.5f}, {1, 1, 1});
    car->SetTag("Car");
    Step(0.02);
    Step(0.02);
    EXPECT_EQ(sensorRec->Count("TriggerEnter:Car"), 1) << testing::PrintToString(sensorRec->events);
    EXPECT_EQ(rigRec->Count("TriggerEnter:Car"), 1);
    // Only the parent is moved. The car has no body and stays put, so the exit has to come from
    // the sensor being carried away with Rig.
    rig->transform().SetPosition({0, 0, -10});
    Step(0.02);
    Step(0.02);
    EXPECT_EQ(sensorRec->Count("TriggerExit:Car"), 1);
}

TEST_F(PhysicsSimulationTest, KinematicBodyPushesDynamicOneAndMovePositionMovesAtTheStep) {
    Physics::SetGravity({0, 0, 0});
    GameObject* pusher = Box("Pusher", {-2, 0, 0});
    Rigidbody* k = Body(pusher);
    k->SetIsKinematic(true);
    GameObject* crate = Box("Crate", {0, 0, 0});
    Body(crate);
    Step(0.02);
    // The target is only kept until the next step: the transform still reads -2 right after the
    // call and -1.5 once the step has run.
    k->MovePosition({-1.5f, 0, 0});
    EXPECT_FLOAT_EQ(pusher->transform().position().x, -2.0f);
    Step(0.02);
    EXPECT_FLOAT_EQ(pusher->transform().position().x, -1.5f);
    for (int i = 0; i < 50; ++i) {
        k->MovePosition(pusher->transform().position() + Vector3{0.05f, 0, 0});
        Step(0.02);
    }
    EXPECT_GT(crate->transform().position().x, 0.5f);
}

TEST_F(PhysicsSimulationTest, FrozenRotationAndContinuousDetection) {
    Floor();
    GameObject* p = Box("Capsule", {0, 0.5f, 0});
    Rigidbody* rb = Body(p);
    rb->SetFreezeRotation(true);
    rb->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    Advance(0.5);
    EXPECT_TRUE(Quaternion::Angle(p->transform().rotation(), Quaternion::identity()) < 0.5f);

    // A fast thin-wall hit: continuous detection stops the bullet.
    Physics::SetGravity({0, 0, 0});
    Box("Thin", {0, 5, 10}, {4, 4, 0.1f});
    GameObject* bullet = Box("Bullet", {0, 5, 0}, {0.1f, 0.1f, 0.1f});
    Rigidbody* b = Body(bullet);
    b->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // At 0.02 s a step this is 6 m: from z 0 to 6 to 12, right over a wall 0.1 thick at z 10. Only
    // a check of the path in between can find it.
    b->SetVelocity({0, 0, 300});
    Advance(0.2);
    EXPECT_LT(bullet->transform().position().z, 10.0f);
}

TEST_F(PhysicsSimulationTest, TeleportedDynamicBodyStartsFromTheNewPlace) {
    GameObject* go = Box("Crate", {0, 0, 0});
    Body(go)->SetUseGravity(false);
    Step(0.02);
    // The next step must start from this place and not write the body's former pose back over it.
    // The ray below shows that the collider moved as well.
    go->transform().SetPosition({5, 5, 5});
    Step(0.02);
    EXPECT_NEAR(go->transform().position().x, 5.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
    EXPECT_EQ(hit.rigidbody, go->GetComponent<Rigidbody>());
}

// A handler that destroys what it touches, to check nothing is left pointing at it.
class Destroyer : public MonoBehaviour {
protected:
    // Destroys the other object in the middle of the message, so the world must not use that
    // object afterwards; the trigger handler goes through the deferred Destroy instead.
    void OnCollisionEnter(Collision& c) override { DestroyImmediate(c.gameObject()); }
    void OnTriggerEnter(Collider& other) override { Destroy(&other.gameObject()); }
};

TEST_F(PhysicsSimulationTest, DestroyedAndDisabledBodiesLeaveNothingDangling) {
    GameObject* floor = Floor();
    floor->AddComponent<Destroyer>();
    std::vector<Ref<GameObject>> crates;
    for (int i = 0; i < 5; ++i) {
        // Set 2 m apart so they do not touch one another, and at rising heights, 0.6 to 1.8, so
        // that they land at different times.
        GameObject* c = Box("Crate", {static_cast<float>(i) * 2, 0.6f + static_cast<float>(i) * 0.3f, 0});
        Body(c);
        c->AddComponent<Recorder>();
        crates.emplace_back(c);
    }
    GameObject* zone = Box("Zone", {20, 0, 0}, {2, 2, 2}, true);
    zone->AddComponent<Destroyer>();
    Ref<GameObject> visitor = Box("Visitor", {20, 3, 0});
    Body(visitor.get());
    Advance(2.0);
    for (auto& c : crates) EXPECT_FALSE(c) << "the floor destroys what lands on it";
    EXPECT_FALSE(visitor) << "the zone destroys what enters it";
    // Floor and zone overlap near x 20, but neither has a body, so they make no pair either.
    EXPECT_EQ(PhysicsWorld::Get().trackedPairCount(), 0);
    EXPECT_EQ(PhysicsWorld::Get().bulletObjectCount(), 2);  // floor and zone

    // Disabling a collider mid-contact: no exit notice, no stale pair, and removing the
    // body under a resting collider keeps the collider as a static one.
    GameObject* crate = Box("Late", {0, 0.5f, 0});
    Rigidbody* rb = Body(crate);
    floor->GetComponent<Destroyer>()->SetEnabled(false);
    DestroyImmediate(floor->GetComponent<Destroyer>());
    auto* rec = crate->AddComponent<Recorder>();
    Advance(0.2);
    EXPECT_EQ(rec->Count("CollisionEnter:Floor"), 1);
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    Advance(0.1);
    EXPECT_EQ(rec->Count("CollisionExit:Floor"), 0);
    crate->GetComponent<BoxCollider>()->SetEnabled(true);
    // Without its collider the crate has been falling for 0.1 s, so it is put back on the floor
    // before it loses its body and becomes static.
    crate->transform().SetPosition({0, 0.5f, 0});
    DestroyImmediate(rb);
    Advance(0.2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 1e-4f);
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 5));
}

// What a carry-and-throw does to a body: kinematic in the hand with its collider off, then
// loose again with an impulse in the same frame.
TEST_F(PhysicsSimulationTest, HeldBodyFollowsTheHandThenFliesWithTheThrowImpulse) {
    Floor();
    GameObject* hand = GameObject::Create("Hand");
    hand->transform().SetPosition({0, 1.5f, 0});
    GameObject* cup = Box("Cup", {3, 0.5f, 0}, {0.2f, 0.2f, 0.2f});
    Rigidbody* rb = Body(cup);
    Advance(0.5);
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    cup->GetComponent<Collider>()->SetEnabled(false);
    cup->transform().SetParent(&hand->transform(), false);
    cup->transform().SetLocalPosition({});
    // The ray ends at y 1.55, below the cup's top at 1.6 but far above the floor, so with the
    // collider on it would hit the cup.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 3.45f));  // its collider is off
    hand->transform().SetPosition({1, 1.5f, 0});
    Advance(0.5);
    EXPECT_NEAR(cup->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(cup->transform().position().y, 1.5f, 1e-4f);

    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    cup->transform().SetParent(nullptr);
    cup->transform().SetPosition({1, 1.5f, 0.5f});
    rb->SetUseGravity(true);
    // Made dynamic before the velocity is cleared and the impulse given, since a kinematic body is
    // not driven by forces.
    rb->SetIsKinematic(false);
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->AddForce(Vector3{0, 0.2f, 1}.normalized() * 15.0f, ForceMode::Impulse);
    cup->GetComponent<Collider>()->SetEnabled(true);
    // The direction has length sqrt(0.04 + 1), so z gets 15 / 1.02, about 14.7. Switching the
    // collider on after the impulse must not lose that speed.
    EXPECT_NEAR(rb->velocity().z, 15.0f / std::sqrt(1.04f), 1e-3f);
    Step(0.02);
    EXPECT_GT(cup->transform().position().z, 0.7f);
    EXPECT_GT(rb->velocity().z, 14.0f);
}

TEST_F(PhysicsSimulationTest, ChildCollidersMoveWithTheirBody) {
    Floor();
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({0, 2, 0});
    // The car has no collider of its own; the two wheels give the body its shape, and it comes to
    // rest at half a wheel's height, 0.25.
    Body(car, 100);
    GameObject* wheelL = Box("WheelL", {}, {0.5f, 0.5f, 0.5f});
    wheelL->transform().SetParent(&car->transform(), false);
    wheelL->transform().SetLocalPosition({-1, 0, 0});
    GameObject* wheelR = Box("WheelR", {}, {0.5f, 0.5f, 0.5f});
    wheelR->transform().SetParent(&car->transform(), false);
    wheelR->transform().SetLocalPosition({1, 0, 0});
    Advance(2.0);
    EXPECT_NEAR(car->transform().position().y, 0.25f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 0}, {0, -1, 0}, hit, 5));
    EXPECT_EQ(hit.collider->gameObject().name(), "WheelR");
    EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
    // The hit names the child as its collider but the object that holds the body as its transform.
    EXPECT_EQ(hit.transform, &car->transform());
}

}  // namespace
