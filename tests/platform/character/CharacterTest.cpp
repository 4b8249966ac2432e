// The character package: input locks, the controller walking a capsule, health, follow camera.
#include <gtest/gtest.h>

#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/character/HealthController.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Checks the character package in a small live scene: a wide floor, a player carrying input,
// controller and health, and a tagged camera that follows the player. The constructor builds the
// scene and runs half a second of game time, so a test body starts with the player already
// standing. Tests write to the input component or call the controller, health and camera directly,
// let time pass with Step or Advance, then read positions, velocities and angles back. Results of
// stepped movement are compared with tolerances.
class CharacterTest : public testing_support::EngineTest {
protected:
    CharacterTest() {
        auto* floor = GameObject::Create("Floor");
        // A box 1 unit high centred at -0.5 has its top face at y = 0, which is why a standing
        // player is expected at height 0.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        player = GameObject::Create("Player");
        input = player->AddComponent<CharacterInput>();
        controller = player->AddComponent<ThirdPersonController>();
        health = player->AddComponent<HealthController>();
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        follow = camGo->AddComponent<FollowCamera>();
        follow->target = player;
        Advance(0.5);  // settle on the floor
    }
    GameObject* player;
    CharacterInput* input;
    ThirdPersonController* controller;
    HealthController* health;
    Camera* camera;
    FollowCamera* follow;
};

TEST_F(CharacterTest, ControllerBringsItsCapsuleAndStandsOnTheFloor) {
    ASSERT_NE(player->GetComponent<CapsuleCollider>(), nullptr);
    ASSERT_NE(player->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterTest, WalksWithInputRelativeToTheCameraAndTurnsToFaceTheWay) {
    follow->SetOrbit(90, 10);  // camera looks along +x
    // Forward on the stick must come out as +x here. Movement taken in world axes would leave p.x
    // near 0 and fail the next check.
    input->SetMoveInput({0, 1});
    Advance(1.0);
    Vector3 p = player->transform().position();
    EXPECT_NEAR(p.x, controller->walkSpeed * 1.0f, 0.3f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_GT(Vector3::Dot(player->transform().forward(), Vector3::right()), 0.99f);
    input->SetSprint(true);
    // Measured from a fresh start, so the walking second does not count. Over one second the
    // distance equals the speed in number.
    Vector3 before = player->transform().position();
    Advance(1.0);
    EXPECT_NEAR((player->transform().position() - before).magnitude(), controller->sprintSpeed, 0.3f);
}

TEST_F(CharacterTest, MovementLockAndInputLockBothKeepTheCharacterStill) {
    struct Case {
        bool controllerLock, inputLock;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        // Both locks are set in each round, so the second round also releases the controller's
        // lock and shows that the input lock is enough alone.
        controller->SetMovementLocked(c.controllerLock);
        input->SetMovementInputLocked(c.inputLock);
        input->SetMoveInput({1, 1});
        Vector3 before = player->transform().position();
        Advance(1.0);
        EXPECT_LT((player->transform().position() - before).magnitude(), 0.02f) << c.controllerLock << c.inputLock;
    }
    // The input lock from the last round is still on: the filtered value reads zero while the raw
    // one keeps what was set.
    EXPECT_EQ(input->moveInput(), Vector2{});
    EXPECT_EQ(input->rawMoveInput(), (Vector2{1, 1}));
    controller->SetMovementLocked(false);
    input->SetMovementInputLocked(false);
    // No new input is given after the release. The stored {1, 1} has to move the player again by
    // itself.
    Vector3 before = player->transform().position();
    Advance(0.5);
    EXPECT_GT((player->transform().position() - before).magnitude(), 0.5f);
}

TEST_F(CharacterTest, SwitchedOffControllerLeavesTheBodyAlone) {
    controller->SetEnabled(false);
    input->SetMoveInput({0, 1});
    // The input asks for a walk, so a controller that was still stepping would replace this
    // velocity with its own.
    player->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
    Advance(0.2);
    EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity().z, 1.0f, 0.05f);  // not overwritten
}

TEST_F(CharacterTest, JumpsOnlyFromTheGround) {
    input->SetJump(true);
    Advance(0.2);
    EXPECT_GT(player->transform().position().y, 0.3f);
    EXPECT_FALSE(input->jump());  // taken once
    // Two seconds are enough to come down. A jump request left standing would launch the player
    // again on landing.
    Advance(2.0);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

TEST_F(CharacterTest, HealthDiesOnceResetsAndRefusesBadDamage) {
    ExpectLog(LogType::Error, "damage must be 0 or more");
    int deaths = 0;
    int id = health->AddDeathListener([&] { ++deaths; });
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    health->TakeDamage(30);
    EXPECT_FLOAT_EQ(health->currentHealth(), 70);
    EXPECT_FALSE(health->isDead());
    // 70 - 80 would give -10, so this checks that health stops at 0.
    health->TakeDamage(80);
    EXPECT_FLOAT_EQ(health->currentHealth(), 0);
    EXPECT_TRUE(health->isDead());
    // Neither more damage nor a second death call may notify the listener of a player who is
    // already dead.
    health->TakeDamage(10);
    health->SetIsDead(true);
    EXPECT_EQ(deaths, 1);
    health->ResetHealth();
    EXPECT_FALSE(health->isDead());
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    // Negative damage would act as healing. It is refused with one error line, and health stays
    // where it was.
    health->TakeDamage(-5);
    EXPECT_EQ(log->Count(LogType::Error, "damage must be 0 or more"), 1);
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    health->RemoveDeathListener(id);
    // This kills the player a second time, but the count stays at 1 because the listener has been
    // removed.
    health->TakeDamage(100);
    EXPECT_EQ(deaths, 1);
}

TEST_F(CharacterTest, FollowCameraSitsBehindAtDistanceAndHeightAndOrbitsWithLook) {
    // With smoothing at 0 the camera reaches its place in a single step, so exact offsets can be
    // checked.
    follow->SetSmoothing(0);
    follow->SetCameraValues(2.8f, 1.61f, 50);
    follow->SetOrbit(0, 0);
    Step();
    Vector3 cam = camera->transform().position();
    Vector3 target = player->transform().position();
    EXPECT_NEAR(cam.z, target.z - 2.8f, 1e-3f);
    EXPECT_NEAR(cam.y, target.y + 1.61f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 50);

    input->SetLookInput({1, 0});
    Advance(0.5);
    // Full look input for half a second turns the camera by half the sensitivity. The 3 degree
    // allowance is for frame stepping.
    EXPECT_NEAR(follow->yaw(), follow->lookSensitivity * 0.5f, 3.0f);
    float yaw = follow->yaw();
    // The look input is still {1, 0}, so an unchanged yaw is the work of the lock alone.
    input->SetCameraInputLocked(true);
    Advance(0.5);
    EXPECT_FLOAT_EQ(follow->yaw(), yaw);
}

TEST_F(CharacterTest, FollowCameraSmoothingLagsAndCatchesUpOnGameTime) {
    follow->SetSmoothing(5);
    follow->SetOrbit(0, 0);
    // The camera starts at rest behind the player, so the gap measured below comes only from the
    // move to z = 10.
    follow->Snap();
    player->transform().SetPosition({0, 0, 10});
    Step();
    float gap = 10 - 2.9f - camera->transform().position().z;  // distance still to go
    EXPECT_GT(gap, 1.0f);
    // Frames still run at time scale 0 but no game time passes, so the camera must not move even
    // slightly, hence the exact comparison.
    Time::SetTimeScale(0);
    Vector3 frozen = camera->transform().position();
    Advance(1.0);
    EXPECT_EQ(camera->transform().position(), frozen);
    Time::SetTimeScale(1);
    Advance(3.0);
    EXPECT_NEAR(camera->transform().position().z, player->transform().position().z - follow->distance(), 0.05f);
}

}  // namespace
