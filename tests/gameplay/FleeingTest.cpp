// Fleeing and following characters on the navigation mesh, and the door and window triggers
// that open for the player and make a fleeing character plan anew.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "gameplay/AIController.h"
#include "gameplay/Doors.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/TweenAnimation.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

// Tests place their characters and walls first, then call Bake, because the mesh takes in just
// what exists at that moment. Most escapes start with the player parked out of range and then
// moved close, so that planning happens on a frame the test controls.
class FleeingTest : public PlaySceneTest {
protected:
    // The agent field follows the latest character made, so a test that needs more than one has to
    // keep its own pointer.
    AIController* Character(const Vector3& at, bool follow) {
        GameObject* go = GameObject::Create("Runner");
        go->SetLayer(engine::LayerMask::NameToLayer("Characters"));
        go->transform().SetPosition(at);
        agent = go->AddComponent<engine::NavMeshAgent>();
        auto* ai = go->AddComponent<AIController>();
        ai->player = rig.player;
        ai->isFollowing = follow;
        ai->targetLayer = engine::LayerMask::GetMask({"Player"});
        ai->obstructionLayer = engine::LayerMask::GetMask({"Default"});
        return ai;
    }
    static GameObject* Wall(const Vector3& at, const Vector3& size) {
        GameObject* w = GameObject::Create("Wall");
        w->transform().SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        return w;
    }
    // The frame after the bake lets the characters start on the finished mesh.
    void Bake() {
        ASSERT_TRUE(engine::NavMesh::Rebuild());
        Step();
    }
    engine::NavMeshAgent* agent = nullptr;
};

TEST_F(FleeingTest, AFleeingCharacterRunsStraightAwayWhenItCan) {
    rig.player->transform().SetPosition({5, 0, -5});
    AIController* ai = Character({0, 0, -2}, false);
    // The player is about 5.8 m away here, outside the radius, so no escape has been planned yet.
    Bake();
    EXPECT_FALSE(ai->InRadius);
    rig.player->transform().SetPosition({0, 0, -4.5f});
    Step();
    EXPECT_TRUE(ai->InRadius);
    EXPECT_TRUE(ai->hasRun);
    // The player at z = -4.5 is behind the character at z = -2, so straight away is +z. The run is
    // 6 m long: -2 + 6 = 4.
    EXPECT_NEAR((agent->destination() - Vector3(0, 0, 4)).magnitude(), 0, 0.3f);
}

TEST_F(FleeingTest, AnEscapePointBeyondTheMeshIsPulledOnWithinTwoMetresOrRejected) {
    rig.player->transform().SetPosition({5, 0, -5});
    AIController* ai = Character({0, 0, 1}, false);
    Bake();
    rig.player->transform().SetPosition({0, 0, -1});
    Step();
    ASSERT_TRUE(ai->hasRun);
    // Straight on is 7 m: 1 m past the wall, pulled back onto the mesh.
    EXPECT_NEAR(agent->destination().x, 0, 0.3f);
    // The run from z = 1 aims at 1 + 6 = 7, beyond the wall at z = 6. The point is moved back just
    // far enough to lie on the mesh, so it stays near the wall.
    EXPECT_GT(agent->destination().z, 5.0f);
    ai->runDistance = 9;  // 4 m past the wall: rejected, so the escape turns aside
    // hasRun is still set from the first escape, and resetting it lets the next frame plan again.
    // The new aim is 1 + 9 = 10, more than 2 m from the mesh, so a point off the straight line has
    // to be chosen.
    ai->ResetRun();
    Step();
    EXPECT_GT(std::fabs(agent->destination().x), 0.5f);
}

TEST_F(FleeingTest, AWallStraightBehindTurnsTheEscapeAside) {
    rig.player->transform().SetPosition({5, 0, -5});
    AIController* ai = Character({0, 0, -2}, false);
    // The post stands 0.8 m from the character and is 1.2 m wide, so it blocks the straight run
    // but leaves room on both sides.
    Wall({0, 1, -1.2f}, {1.2f, 2, 0.2f});  // a post right behind it, along its escape
    Bake();
    rig.player->transform().SetPosition({0, 0, -4.5f});
    Step();
    ASSERT_TRUE(ai->hasRun);
    const Vector3 leg = agent->destination() - Vector3(0, 0, -2);
    // At least 20 degrees off the straight line away from the player.
    EXPECT_GT(std::fabs(leg.x), std::fabs(leg.z) * std::tan(19.0f * engine::Mathf::Deg2Rad));
}

TEST_F(FleeingTest, WallsOnEverySideKeepThePreviousDestination) {
    AIController* ai = Character({3, 0, 3}, false);
    // Each wall is 1 m from the character and 2.4 m long, so the four overlap at the corners and
    // leave no gap.
    Wall({3, 1, 4}, {2.4f, 2, 0.2f});
    Wall({3, 1, 2}, {2.4f, 2, 0.2f});
    Wall({4, 1, 3}, {0.2f, 2, 2.4f});
    Wall({2, 1, 3}, {0.2f, 2, 2.4f});
    Bake();
    const Vector3 before = agent->destination();
    rig.player->transform().SetPosition({0, 0, 0});
    // The player at the origin is about 4.2 m away; the radius is raised so that the character
    // does react.
    ai->radius = 6;
    Step();
    // The attempt counts as a run even though no way out was found, and the old destination is
    // left in place.
    EXPECT_TRUE(ai->hasRun);
    EXPECT_EQ(agent->destination(), before);
}

TEST_F(FleeingTest, AFollowerKeepsFollowingOnceThePlayerHasBeenNear) {
    AIController* ai = Character({-4, 0, -4}, true);
    Bake();
    Step();
    EXPECT_FALSE(ai->InRadius);
    // This spot is about 2.2 m from the follower, near enough to set InRadius.
    rig.player->transform().SetPosition({-3, 0, -2});
    Step();
    EXPECT_TRUE(ai->InRadius);
    rig.player->transform().SetPosition({5, 0, 5});
    Advance(0.5);
    // The player is now more than 12 m from where the follower began, yet InRadius stays set: for
    // a follower it records that the player was once near, and the destination keeps moving with
    // the player.
    EXPECT_TRUE(ai->InRadius);
    EXPECT_NEAR((agent->destination() - Vector3(5, 0, 5)).magnitude(), 0, 0.5f);
    Advance(5);
    EXPECT_LT((ai->transform().position() - Vector3(5, 0, 5)).magnitude(), 2.0f);
}

TEST_F(FleeingTest, OneEscapeRoutineAtATimeAndItEndsWhenTheTargetIsUnreachable) {
    AIController* ai = Character({0, 0, 0}, false);
    // An island of mesh no path reaches.
    GameObject* island = GameObject::Create("Island");
    // The box is 0.2 m thick and centred at -0.1, so its top is level with the floor at y = 0.
    // Only the gap makes it unreachable, not its height.
    island->transform().SetPosition({30, -0.1f, 30});
    island->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 4});
    island->AddComponent<engine::NavMeshSource>()->SetBox({}, {4, 0.2f, 4});
    Bake();
    rig.player->transform().SetPosition({0, 0, -5.5f});
    ai->StartEscape();
    // The handle is kept because the second StartEscape replaces it, and the test has to show that
    // the first routine was stopped and not left running beside the second.
    const engine::Coroutine first = ai->escapeRoutine();
    EXPECT_TRUE(ai->IsEscaping());
    ai->StartEscape();
    EXPECT_FALSE(E().scheduler().IsRoutineRunning(first));
    EXPECT_TRUE(ai->IsEscaping());
    EXPECT_TRUE(log->Contains("Start escape"));
    EXPECT_TRUE(log->Contains("Smooth Escape"));
    // Arrives, and the routine ends.
    EXPECT_TRUE(StepUntil([&] { return !ai->IsEscaping(); }, 10));
    // A target that cannot be reached ends the routine too, rather than leaving it for ever.
    ai->StartEscape();
    // These frames let the new routine get under way before its target is swapped for one on the
    // island.
    Step();
    Step();
    agent->SetDestination({30, 0, 30});
    EXPECT_TRUE(StepUntil([&] { return !ai->IsEscaping(); }, 2));
    EXPECT_TRUE(log->Contains("Escape target unreachable"));
}

TEST_F(FleeingTest, ADoorOpensForThePlayerOnly) {
    GameObject* go = GameObject::Create("Door");
    go->transform().SetPosition({-4, 0, 0});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // The trigger covers x from -4.7 to -3.3 and z from -1.5 to 1.5, so both the vase and the
    // player are put well inside it.
    box->SetSize({1.4f, 2.2f, 3});
    box->SetCenter({0, 1.1f, 0});
    auto* door = go->AddComponent<Doors>();
    GameObject* hinge = scenes::Child(go, "Hinge");
    auto* swing = hinge->AddComponent<engine::TweenAnimation>();
    swing->property = engine::TweenProperty::LocalRotation;
    swing->to = {0, -100, 0};
    swing->duration = 0.5f;
    // With autoPlay off, the hinge can turn only if the door plays the tween.
    swing->autoPlay = false;
    door->tween = swing;
    Step();
    vase->transform().SetPosition({-4, 0.5f, 0});
    Advance(1);
    // The vase has been inside for twice the length of the swing, so an unmoved hinge means that
    // it was ignored.
    EXPECT_NEAR(hinge->transform().localEulerAngles().y, 0, 0.5f);
    rig.player->transform().SetPosition({-4, 0, 0.5f});
    Advance(1);
    // The angle between the rotations is measured because a turn of -100 degrees can also be read
    // as 260.
    EXPECT_GT(std::fabs(engine::Quaternion::Angle(hinge->transform().localRotation(), engine::Quaternion::identity())),
              90.0f);
    door->tween.reset();
    // The player has to leave and come in again, since the door acts on entry. Without a tween the
    // second entry leaves a message instead of a swing.
    rig.player->transform().SetPosition({3, 0, 3});
    Advance(0.5);
    rig.player->transform().SetPosition({-4, 0, 0.5f});
    Advance(0.5);
    EXPECT_TRUE(log->Contains("DO is null"));
}

TEST_F(FleeingTest, AWindowOpensOnEntryClosesOnExitAndReplansTheCharacter) {
    AIController* ai = Character({4.5f, 0, 4.5f}, false);  // out of the player's reach
    GameObject* go = GameObject::Create("Window");
    go->transform().SetPosition({-4, 0, -4});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({1.6f, 2.5f, 2});
    box->SetCenter({0, 1.25f, 0});
    auto* window = go->AddComponent<Doors>();
    window->triggerType = Doors::TriggerType::Window;
    auto controller = std::make_shared<engine::AnimatorController>();
    // Both flags are declared, since the window sets them as a pair: one goes on as the other goes
    // off.
    controller->AddBool("IsOpen").AddBool("IsClose");
    controller->AddLayer("Base").AddState("Closed", 0.5f);
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetRuntimeAnimatorController(controller);
    window->rightDoorAnimator = anim;
    auto* obstacle = scenes::Child(go, "Cabinet")->AddComponent<engine::NavMeshObstacle>();
    // The obstacle starts switched off so that finding it on later can be put down to the window.
    obstacle->SetEnabled(false);
    window->cabinetObstacle = obstacle;
    window->aiController = ai;
    Bake();
    // Set by hand, because this character is too far away to flee by itself. When it turns false
    // later, the window has reset it.
    ai->hasRun = true;
    rig.player->transform().SetPosition({-4, 0, -4});
    Step();
    Step();
    EXPECT_TRUE(anim->GetBool("IsOpen"));
    EXPECT_FALSE(anim->GetBool("IsClose"));
    EXPECT_TRUE(obstacle->enabled());
    // Switched off again so that the delayed second switching-on can be seen; the wait of 0.15 s
    // goes just past the 0.1 s delay.
    obstacle->SetEnabled(false);
    Advance(0.15);
    EXPECT_TRUE(obstacle->enabled());  // on again after 0.1 s
    EXPECT_FALSE(ai->hasRun);          // and the character plans anew
    // Off once more, so that the last check proves that leaving switches the obstacle on as
    // entering did.
    obstacle->SetEnabled(false);
    rig.player->transform().SetPosition({0, 0, -4});
    Advance(0.2);
    EXPECT_FALSE(anim->GetBool("IsOpen"));
    EXPECT_TRUE(anim->GetBool("IsClose"));
    EXPECT_TRUE(obstacle->enabled());
}

}  // namespace
