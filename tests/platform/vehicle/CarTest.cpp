// The vehicle package: engine start and stop, arcade driving and the chase camera.
#include <gtest/gtest.h>

#include "platform/character/CharacterInput.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Puts a car at rest on a flat road. The road box is 1 high and centred at -0.5, so its top is at
// y = 0; the car box is also 1 high and centred at 0.5, so its underside just touches it.
class CarTest : public testing_support::EngineTest {
protected:
    CarTest() {
        auto* floor = GameObject::Create("Road");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        car = GameObject::Create("Car");
        car->transform().SetPosition({0, 0.5f, 0});
        car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
        controller = car->AddComponent<CarController>();
        // Half a second passes before a test body runs, so the car has started and settled and the
        // positions read later come from driving.
        Advance(0.5);
    }
    // Plain pointers to engine objects. A test that destroys the car must not use either of them
    // afterwards.
    GameObject* car;
    CarController* controller;
};

TEST_F(CarTest, DrivesOnlyWithTheEngineRunningAndStopsWhenItIsOff) {
    EXPECT_FALSE(controller->engineRunning());
    // The first argument drives and the second steers; with the engine off, full drive must leave
    // the car where it is.
    controller->SetDriveInput(1, 0);
    Advance(1.0);
    EXPECT_NEAR(car->transform().position().z, 0.0f, 0.05f);

    controller->StartEngineInstantly();
    EXPECT_TRUE(controller->engineRunning());
    controller->SetDriveInput(1, 0);
    Advance(2.0);
    // Constant acceleration from rest for 2 s gives acceleration * 2; this holds only while the
    // top speed lies above that value.
    EXPECT_NEAR(controller->speed(), controller->acceleration * 2.0f, 0.5f);
    EXPECT_GT(car->transform().position().z, 10.0f);

    controller->StopEngine();
    EXPECT_FALSE(controller->engineRunning());
    // The drive input of 1 has not been taken back, so the car has to come to rest against it.
    Advance(3.0);
    EXPECT_NEAR(controller->speed(), 0.0f, 0.05f);
    // The car rolled on after the stop, so its resting place is read here and becomes the
    // reference; new input must neither move it nor start the engine.
    float z = car->transform().position().z;
    controller->SetDriveInput(1, 0);
    Advance(1.0);
    EXPECT_NEAR(car->transform().position().z, z, 0.05f);
    EXPECT_FALSE(controller->engineRunning());
}

TEST_F(CarTest, SteersFromTheInputComponentWhenMoving) {
    auto* input = car->AddComponent<CharacterInput>();
    controller->input = input;
    controller->StartEngineInstantly();
    // x steers and y drives, so {1, 1} is full ahead and full right. SetDriveInput is not called
    // in this test; the controller reads the component.
    input->SetMoveInput({1, 1});
    Advance(3.0);
    EXPECT_GT(car->transform().position().x, 1.0f);  // turned right
    EXPECT_GT(car->transform().eulerAngles().y, 30.0f);
    EXPECT_NEAR(car->transform().eulerAngles().x, 0.0f, 1.0f);
}

TEST_F(CarTest, CarCameraFollowsItsTarget) {
    auto* cam = GameObject::Create("CarCamera")->AddComponent<CarCamera>();
    cam->SetTarget(controller);
    EXPECT_EQ(cam->target(), controller);
    // No frame has run since SetTarget, so the camera must have been placed behind and above the
    // car at once rather than eased there.
    Vector3 p = cam->transform().position();
    EXPECT_NEAR(p.z, car->transform().position().z - cam->distance, 1e-3f);
    EXPECT_NEAR(p.y, car->transform().position().y + cam->height, 1e-3f);
    // A dot product above 0.8 allows about 37 degrees off straight ahead, which leaves room for
    // the downward tilt towards the car.
    EXPECT_GT(Vector3::Dot(cam->transform().forward(), Vector3::forward()), 0.8f);
    controller->StartEngineInstantly();
    controller->SetDriveInput(1, 0);
    Advance(3.0);
    EXPECT_GT(cam->transform().position().z, 10.0f);
    DestroyImmediate(car);
    Step();  // a destroyed target leaves the camera where it is
    EXPECT_EQ(cam->target(), nullptr);
}

}  // namespace
