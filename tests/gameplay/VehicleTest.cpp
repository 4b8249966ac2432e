// Getting into a car and out of it: the enter button beside a car, the jump and the rig swap,
// the exit on the car's free side (along the car's own axes), the jump called off.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "gameplay/CarData.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"

using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

class VehicleTest : public PlaySceneTest {
protected:
    // Yaw is in degrees: 0 leaves the car facing +z and 90 turns it to face +x.
    GameObject* Car(const Vector3& at, float yaw) {
        GameObject* car = scenes::MakeCar("Car", at, yaw, screen.carInput);
        Step();
        return car;
    }
    static GameObject* Block(const Vector3& at, const Vector3& size) {
        GameObject* wall = GameObject::Create("Block");
        wall->transform().SetPosition(at);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }
    // Walks up to the car (puts the player beside it), enters and waits for the seat.
    void Drive(GameObject* car) {
        // The player is put 3.2 m behind the car along the car's own axis, so this works for a
        // turned car too. For the car at (2, 0, -1) with yaw 90 that is (-1.2, 0, -1).
        rig.player->transform().SetPosition(car->transform().position() - car->transform().forward() * 3.2f);
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.enterCarButton); }, 1)) << "no enter button";
        Click("EnterCarButton");
        // The jump into the seat takes time, and insideCar is checked only after it has had 1.3 s
        // to finish.
        Advance(1.3);
        ASSERT_TRUE(vehicles->insideCar);
    }
    // Reads the exit from the car as it stands now, so the answer follows a car that has been
    // driven. It must be called before the car is destroyed.
    static Vector3 Exit(GameObject* car, const char* which) { return car->transform().Find(which)->position(); }
    Vector3 Flat(Vector3 v) const {
        v.y = 0;
        return v;
    }
};

TEST_F(VehicleTest, EnteringSwapsTheRigAndStartsTheEngineExitingSwapsBack) {
    GameObject* car = Car({-3, 0, -2}, 0);
    auto* controller = car->GetComponent<engine::CarController>();
    Drive(car);
    EXPECT_TRUE(log->Contains("enter press"));
    EXPECT_TRUE(log->Contains("SwitchToCar called"));
    EXPECT_FALSE(rig.player->activeSelf());
    EXPECT_FALSE(rig.camera->gameObject().activeSelf());
    EXPECT_FALSE(Shown(screen.footControls));
    EXPECT_TRUE(Shown(screen.carControls));
    EXPECT_TRUE(Shown(screen.exitCarButton));
    EXPECT_FALSE(Shown(screen.enterCarButton));
    EXPECT_TRUE(car->transform().Find("Driver")->gameObject().activeSelf());
    EXPECT_TRUE(controller->engineRunning());
    auto* carCam = vehicles->carCamera->GetComponent<engine::CarCamera>();
    EXPECT_EQ(carCam->target(), controller);
    // Driving is the vehicle package's, from the car controls' input.
    screen.carInput->SetMoveInput({0, 1});
    Advance(1);
    screen.carInput->SetMoveInput({0, 0});
    // The car began at z = -2 facing +z, so a larger z means it drove forward on the input.
    EXPECT_GT(car->transform().position().z, -2.0f);
    Click("ExitCarButton");
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_FALSE(controller->engineRunning());
    EXPECT_TRUE(rig.player->activeSelf());
    EXPECT_TRUE(Shown(screen.footControls));
    EXPECT_FALSE(Shown(screen.carControls));
    EXPECT_FALSE(Shown(screen.exitCarButton));
    EXPECT_FALSE(car->transform().Find("Driver")->gameObject().activeSelf());
    // Compared exactly, which works because no frame has run since the click and physics has not
    // yet moved the player off the exit.
    EXPECT_EQ(rig.player->transform().position(), Exit(car, "LeftExit"));
    Advance(2);
    EXPECT_FALSE(controller->engineRunning());  // it does not start again by itself
}

// Each case builds its own car at the same spot and blocks none, one or both of the side exits,
// which walks through the whole order of choice.
TEST_F(VehicleTest, AnUnturnedCarsExitGoesLeftThenRightThenToTheExitPoint) {
    struct Case {
        const char* name;
        bool blockLeft, blockRight;
        const char* expected;
    };
    const Case cases[] = {
        {"both free", false, false, "LeftExit"},
        {"left blocked along +z within 1 m", true, false, "RightExit"},
        {"both blocked", true, true, "ExitPoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* car = Car({-2, 0, -2}, 0);
        std::vector<GameObject*> blocks;
        // The block is centred 0.7 m ahead of the exit and is 0.2 m deep, so its near face is 0.6
        // m away, inside the 1 m that is looked along.
        if (c.blockLeft) blocks.push_back(Block(Exit(car, "LeftExit") + Vector3(0, 0, 0.7f), {0.4f, 2, 0.2f}));
        if (c.blockRight) blocks.push_back(Block(Exit(car, "RightExit") + Vector3(0, 0, 0.7f), {0.4f, 2, 0.2f}));
        Drive(car);
        Click("ExitCarButton");
        EXPECT_EQ(rig.player->transform().position(), Exit(car, c.expected));
        engine::Destroy(car);
        for (GameObject* b : blocks) engine::Destroy(b);
        // The player leaves the old exit and half a second passes, so the next case starts with
        // the last car and its blocks gone.
        rig.player->transform().SetPosition({0, 0, 0});
        Advance(0.5);
    }
}

// Block offsets are written in world axes while the car is turned, so a check along world +z would
// give a different answer from one along the car.
TEST_F(VehicleTest, ATurnedCarsExitLooksAlongTheCarAndNeverIntoAWall) {
    struct Case {
        const char* name;
        // In the first case the block lies 0.6 to 0.8 m along +x and reaches only 0.2 m to either
        // side. A look along world +z would pass it by and wrongly choose the left exit.
        Vector3 blockOffset;  // from the left exit
        // In the second case the wall is 3 m long and centred on the exit, so it runs 1.5 m ahead.
        // A 1 m look begins and ends inside it without crossing a face, so the start point itself
        // has to be tested.
        Vector3 blockSize;
    };
    // The car faces +x: its left side is towards +z.
    const Case cases[] = {
        {"an obstacle ahead of the left exit along the car's forward axis", {0.7f, 0, 0}, {0.2f, 2, 0.4f}},
        {"the left exit inside a wall", {0, 0.5f, 0}, {3, 2, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* car = Car({2, 0, -1}, 90);
        // The offsets above hold only if yaw 90 really faces +x, so this is made sure of first.
        ASSERT_NEAR(car->transform().forward().x, 1, 1e-4f);
        GameObject* wall = Block(Exit(car, "LeftExit") + c.blockOffset, c.blockSize);
        Drive(car);
        Click("ExitCarButton");
        EXPECT_EQ(rig.player->transform().position(), Exit(car, "RightExit"));
        engine::Destroy(car);
        engine::Destroy(wall);
        rig.player->transform().SetPosition({0, 0, 0});
        Advance(0.5);
    }
}

TEST_F(VehicleTest, APlayerCarryingAnObjectIsNotOfferedTheCar) {
    AimAndGrab(&vase->gameObject());
    ASSERT_TRUE(rig.grab->isHolding);
    // AimAndGrab switched the follow camera off; it is put back so that carrying the vase is what
    // keeps the button away.
    rig.follow->SetEnabled(true);
    GameObject* car = Car({-2, 0, -2}, 0);
    rig.player->transform().SetPosition(car->transform().position() - Vector3(0, 0, 3.2f));
    // The same half second is enough to bring the button up for an empty-handed player in the next
    // test.
    Advance(0.5);
    EXPECT_FALSE(Shown(screen.enterCarButton));
}

TEST_F(VehicleTest, TheJumpIsCalledOffWhenAMissionIsAcceptedOrTheCarIsGone) {
    GameObject* car = Car({-2, 0, -2}, 0);
    rig.player->transform().SetPosition(car->transform().position() - Vector3(0, 0, 3.2f));
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.enterCarButton); }, 1));
    // A mission accepted in mid-jump.
    Click("EnterCarButton");
    EXPECT_TRUE(vehicles->isEntering());
    // Index 1 is the break mission. CallMission offers it at once, so the offer comes while the
    // jump is still under way.
    handler->progressionIndex = 1;
    handler->CallMission();
    Click("AcceptButton");
    EXPECT_FALSE(vehicles->isEntering());
    // Longer than the 1.3 s Drive allows for reaching the seat, so a jump that had not been called
    // off would show up here.
    Advance(1.5);
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_TRUE(rig.player->activeSelf());
    // The car gone in mid-jump (the mission's spawn point is beside the car: away, then back).
    rig.player->transform().SetPosition({4, 0, 4});
    Advance(0.5);
    rig.player->transform().SetPosition(car->transform().position() - Vector3(0, 0, 3.2f));
    Advance(0.5);
    ASSERT_TRUE(Shown(screen.enterCarButton));
    Click("EnterCarButton");
    engine::Destroy(car);
    // The error is announced before time moves on, because it is logged when the jump finds its
    // car gone.
    ExpectLog(engine::LogType::Error, "CarData is NULL");
    Advance(1.5);
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_TRUE(rig.player->activeSelf());
}

TEST_F(VehicleTest, AMissionAcceptedWhileDrivingTakesThePlayerOutFirst) {
    GameObject* car = Car({-2, 0, -2}, 0);
    Drive(car);
    handler->progressionIndex = 1;
    handler->CallMission();
    Click("AcceptButton");
    Step();
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_FALSE(car->GetComponent<engine::CarController>()->engineRunning());
    EXPECT_TRUE(rig.player->activeSelf());
    EXPECT_TRUE(Shown(screen.footControls));
    // The break mission spawns the player at (0, 0, -1). Had the exit from the car come last, the
    // player would be standing at one of the car's exits instead.
    EXPECT_LT((rig.player->transform().position() - smash.spawnPoint).magnitude(), 0.01f);  // then the mission's spawn
}

TEST_F(VehicleTest, AMissingDriverLeavesThePlayerOnFootWithAnError) {
    GameObject* car = Car({-2, 0, -2}, 0);
    // The driver goes before the player walks up. The enter button still appears, so the missing
    // driver is found out only after the button is pressed.
    engine::Destroy(&car->transform().Find("Driver")->gameObject());
    rig.player->transform().SetPosition(car->transform().position() - Vector3(0, 0, 3.2f));
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.enterCarButton); }, 1));
    Click("EnterCarButton");
    ExpectLog(engine::LogType::Error, "DriverCharacter is NULL");
    Advance(1.5);
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_TRUE(rig.player->activeSelf());
    EXPECT_FALSE(Shown(screen.enterCarButton));
}

TEST_F(VehicleTest, ADestroyedCarPutsItsDriverBackOnFoot) {
    GameObject* car = Car({-2, 0, -2}, 0);
    Drive(car);
    engine::Destroy(car);
    Step();
    // Click fails if the button is not on screen, so this also shows that the exit button outlives
    // the car. Pressing it must work with no car left to take an exit point from.
    Click("ExitCarButton");
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_TRUE(rig.player->activeSelf());
}

}  // namespace
