// Ray casts, sphere overlaps, masks and trigger handling of the physics queries.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/EngineTest.h"

using namespace engine;
using physics_test::Body;
using physics_test::Box;

namespace {

// Builds small scenes of box, sphere, capsule and mesh colliders in a running engine and checks
// what ray casts, sphere casts and sphere overlaps report about them. Expected distances follow
// from the geometry: a box's near face lies half its depth before its centre, and a box made
// without a size is one unit wide. Tests that change a scene query it again, either within the
// same frame or after a step, to fix when the change must show. Layer masks and the trigger
// setting then decide which of the colliders in the way may be reported.
class PhysicsQueryTest : public testing_support::EngineTest {};

// Hello world: one box in front, one ray.
TEST_F(PhysicsQueryTest, RayHitsBoxAndReportsPointNormalDistanceCollider) {
    // The box is 1 deep and centred at z = 5, so its near face is at 5 - 0.5 = 4.5 and its normal
    // points back along the ray.
    GameObject* wall = Box("Wall", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &wall->transform());
    // The wall was given no body, so the hit must name a collider and a transform but no
    // rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// The aim rays of the game are 10 m long: an object just past the reach is not offered.
TEST_F(PhysicsQueryTest, TenMetreRayHitsAtNineAndAHalfMissesAtTenAndAHalf) {
    struct Case {
        float surface;
        bool hit;
    } cases[] = {{9.5f, true}, {10.5f, false}, {9.99f, true}};
    for (const Case& c : cases) {
        // The centre goes half a unit behind the wanted surface: 9.5 gives a centre of 10.0, whose
        // near face is within the 10 m reach although half the box is not.
        GameObject* target = Box("Target", {0, 0, c.surface + 0.5f});
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f), c.hit) << "surface at " << c.surface;
        // Removed at once, because a box left at 9.5 would be hit in the 10.5 case and turn its
        // expected miss into a hit.
        DestroyImmediate(target);
    }
}

TEST_F(PhysicsQueryTest, NearestHitWinsAndRaycastAllSortsByDistance) {
    // Made out of order on purpose: neither the order of creation nor its reverse gives Near, Mid,
    // Far, so only a sort by distance passes.
    Box("Far", {0, 0, 8});
    Box("Near", {0, 0, 3});
    Box("Mid", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 2}), hit));  // direction normalised
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(all[1].collider->gameObject().name(), "Mid");
    EXPECT_EQ(all[2].collider->gameObject().name(), "Far");
}

TEST_F(PhysicsQueryTest, LayerMasksSelectWhatTheRaySees) {
    const int player = LayerMask::NameToLayer("Player");
    const int grabbable = LayerMask::NameToLayer("Grabbable");
    // Names not known beforehand are given slots from 8 upwards, clear of the fixed ones such as 2
    // and 4 checked below.
    EXPECT_GE(player, 8);
    EXPECT_NE(player, grabbable);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), player);  // stable for the run
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::LayerToName(player), "Player");

    Box("Me", {0, 0, 2})->SetLayer(player);
    Box("Cup", {0, 0, 4})->SetLayer(grabbable);
    // Hidden stands nearest, with its face at z = 0.5, so it would win any of these casts whose
    // mask let it through.
    Box("Hidden", {0, 0, 1})->SetLayer(2);

    RaycastHit hit;
    // Every layer except "Player", as the grab aim does; "Ignore Raycast" is on the mask here.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, ~LayerMask::GetMask({"Player", "Ignore Raycast"})));
    // Me, with its face at 1.5, and Hidden are both masked out, so the ray passes through them to
    // Cup at 3.5.
    EXPECT_EQ(hit.collider->gameObject().name(), "Cup");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, LayerMask::GetMask({"Player"})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Me");
    // The default mask leaves out "Ignore Raycast".
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Me");
    // Three boxes stand in line, yet none is on the Water layer, so the cast must report nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, LayerMask::GetMask({"Water"})));
}

TEST_F(PhysicsQueryTest, TriggersAreHitOnlyWhenAsked) {
    Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
    Box("Wall", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    // This switch governs queries that pass no trigger argument. An explicit Collide still
    // overrides it, which the last overlap shows by finding the zone that the one before it left
    // out.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 0.2f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 0.2f, Physics::AllLayers, QueryTriggerInteraction::Collide).size(), 1u);
}

TEST_F(PhysicsQueryTest, SwitchedOffInactiveAndDestroyedCollidersDropOut) {
    GameObject* a = Box("A", {0, 0, 2});
    Box("B", {0, 0, 6});
    RaycastHit hit;
    // Casts afresh on each call and gives the name of the nearest collider. The checks on enabling
    // and activating run with no step between them, so those changes must reach the queries
    // immediately.
    auto first = [&] {
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20) ? hit.collider->gameObject().name() : "";
    };
    EXPECT_EQ(first(), "A");
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(first(), "B");
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(first(), "A");
    a->SetActive(false);
    EXPECT_EQ(first(), "B");
    a->SetActive(true);
    EXPECT_EQ(first(), "A");
    Destroy(a);
    // Unlike the switches above, the destruction is checked only after a step.
    Step();
    EXPECT_EQ(first(), "B");
    // Only B's object may remain in the Bullet world: A has to be taken out, not merely skipped by
    // queries.
    EXPECT_EQ(PhysicsWorld::Get().bulletObjectCount(), 1);
}

TEST_F(PhysicsQueryTest, MovedStaticColliderIsFoundThereOnTheNextFrame) {
    GameObject* a = Box("A", {0, 0, 2});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
    a->transform().SetPosition({0, 0, 8});
    // Brings the move into the physics world within the frame. The near face is now at 7.5, beyond
    // the ray's 5, while the old place at 1.5 must be empty.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
    a->transform().SetPosition({0, 0, 3});
    // The second move is left to the step itself, with no explicit sync; the face ends up at 2.5,
    // within reach again.
    Step();
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
}

TEST_F(PhysicsQueryTest, ScaledRotatedAndParentedShapesAreWhereTheTransformSays) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = Box("Child", {}, {1, 1, 1});
    // With false the child keeps its local values, so the parent's position and scale apply on top
    // of them.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0, 0, 2});  // world z = 4, size 2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 20));
    // The local offset 2 times the parent's scale 2 puts the centre at z = 4. The box is also
    // doubled to size 2, so its near face is at 4 - 1 = 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    Bounds b = child->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center.z, 4.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, SphereCapsuleAndMeshShapesAreHit) {
    auto* s = GameObject::Create("Sphere");
    s->transform().SetPosition({0, 0, 5});
    s->AddComponent<SphereCollider>()->SetRadius(1.0f);
    auto* c = GameObject::Create("Capsule");
    c->transform().SetPosition({5, 0, 0});
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3.0f);
    auto* floor = GameObject::Create("Floor");
    // Two triangles form a 10 by 10 square at y = 0, wound so that they face up, which the normal
    // check below relies on.
    floor->AddComponent<MeshCollider>()->SetTriangles(
        {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {5, 0, -5}});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Capsule");
    // The height of 3 includes the round ends, so the top is at 1.5, not at 1.5 plus the radius.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The distance is how far the moving centre travels before contact: 5 - 1 - 0.5 = 3.5. The
    // cast sphere already cuts through the floor mesh at its start, and the result must still be
    // the sphere ahead.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Sphere");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-2f);
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsCollidersByMaskOnceEach) {
    const int player = LayerMask::NameToLayer("Player");
    GameObject* p = Box("Player", {1, 0, 0});
    p->SetLayer(player);
    Body(p);
    Box("Table", {-1, 0, 0});
    Box("FarAway", {10, 0, 0});
    // The boxes at x = 1 and x = -1 reach in to 0.5 from the centre, so a radius of 1 meets both,
    // one with a body and one without; the radius of 0.4 further down stops short of them.
    auto all = Physics::OverlapSphere({0, 0, 0}, 1.0f);
    EXPECT_EQ(all.size(), 2u);
    auto players = Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask({"Player"}));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->gameObject().name(), "Player");
    EXPECT_EQ(players[0]->attachedRigidbody(), p->GetComponent<Rigidbody>());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.4f).empty());
}

// A mask that picks out only a few objects has them listed; the list must follow every change at
// once, within the frame: colliders joining or leaving the layer, new ones, removed ones,
// triggers, and a body's child collider on the layer.
TEST_F(PhysicsQueryTest, SphereChecksOnAFewObjectsLayerFollowEveryChangeAtOnce) {
    const int player = LayerMask::NameToLayer("Player");
    const int mask = LayerMask::GetMask({"Player"});
    auto check = [&] { return Physics::CheckSphere({0, 0, 0}, 1.0f, mask); };
    auto found = [&] {
        std::vector<Collider*> out;
        // Fills the caller's vector, which is new on each call, so a count never includes results
        // of an earlier query.
        Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, out, mask);
        return out;
    };
    GameObject* near = Box("Near", {0.5f, 0, 0});
    // On the layer but out of reach, so the first check has to fail on distance and not because
    // the layer is empty.
    Box("Far", {10, 0, 0})->SetLayer(player);
    EXPECT_FALSE(check());
    near->SetLayer(player);
    EXPECT_TRUE(check()) << "joined the layer";
    ASSERT_EQ(found().size(), 1u);
    EXPECT_EQ(found()[0]->gameObject().name(), "Near");
    near->SetLayer(0);
    EXPECT_FALSE(check()) << "left the layer";
    GameObject* added = Box("Added", {-0.5f, 0, 0});
    added->SetLayer(player);
    EXPECT_TRUE(check()) << "a new collider";
    Destroy(added);
    Step();
    EXPECT_FALSE(check()) << "removed";
    // Near is back on layer 0 and Added is gone, so this trigger is the only thing on the layer
    // within reach, and the two checks differ by the trigger argument alone.
    GameObject* trigger = Box("Trigger", {0, 0.5f, 0}, Vector3::one(), true);
    trigger->SetLayer(player);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1.0f, mask, QueryTriggerInteraction::Collide));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.0f, mask, QueryTriggerInteraction::Ignore));
    Destroy(trigger);
    Step();
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform().SetPosition({0, 0, 0.5f});
    Body(carrier);
    GameObject* hand = Box("Hand", {0, 0, 0});
    hand->transform().SetParent(&carrier->transform(), false);
    // The layer is set on the child alone, yet the hit must still lead to the carrier's body.
    hand->SetLayer(player);
    ASSERT_EQ(found().size(), 1u);
    EXPECT_EQ(found()[0]->gameObject().name(), "Hand");
    EXPECT_EQ(found()[0]->attachedRigidbody(), carrier->GetComponent<Rigidbody>());
    // Beyond the few: every one of them is still found, through the tree.
    for (int i = 0; i < 6; ++i)
        Box("Crowd" + std::to_string(i), {0, -0.5f, 0.1f * static_cast<float>(i)})->SetLayer(player);
    // Six from the crowd plus Hand make 7; Far is on the layer too but lies outside the sphere.
    EXPECT_EQ(found().size(), 7u);
}

TEST_F(PhysicsQueryTest, RayFromInsideAColliderDoesNotHitIt) {
    // The box spans -2 to 2 around the ray's origin, and the ray leaves through its face at z = 2
    // without reporting it.
    Box("Around", {0, 0, 0}, {4, 4, 4});
    Box("Ahead", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ahead");
}

TEST_F(PhysicsQueryTest, LayerTableRunsOutWithAnError) {
    ExpectLog(LogType::Error, "no free layer slot for \"OneTooMany\"");
    ExpectLog(LogType::Error, "layers must be 0..31");
    // Slots 8 to 31 are exactly 24, so these names fill the table. This needs all of them free at
    // the start: a name registered earlier would make the last one fail.
    for (int i = 0; i < 24; ++i) EXPECT_GE(LayerMask::NameToLayer("L" + std::to_string(i)), 8);
    EXPECT_EQ(LayerMask::NameToLayer("OneTooMany"), -1);
    EXPECT_EQ(log->Count(LogType::Error, "OneTooMany"), 1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // One layer of the pair is out of range and the other is valid; the call must log a single
    // error.
    Physics::IgnoreLayerCollision(40, 1, true);
    EXPECT_EQ(log->Count(LogType::Error, "0..31"), 1);
}

}  // namespace
