// Wall climbing through the real physics: the aim ray and its reach, the reach of the hands,
// the leap and its length in time, the window, and a leap speed that could never finish.
#include <gtest/gtest.h>

#include <algorithm>

#include "CharacterSceneTest.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using engine::Vector3;
using gameplay_test::CharacterSceneTest;

namespace {

class ClimbTest : public CharacterSceneTest {
protected:
    ClimbTest() { Build(); }
    // The north wall's inner face is at z = 6.
    static constexpr float kWallZ = 6.0f;
    // Aims at the north wall from `distance` metres in front of it (from where the aim ray
    // starts, on the camera's near plane), at 1.5 m height.
    void AimAtWall(float distance, float x = 0) {
        const float from = kWallZ - distance - rig.camera->nearClipPlane();
        AimFrom({x, 1.5f, from}, {x, 1.5f, kWallZ});
        Step();
    }
    SpiderClimbController* climb() const { return rig.climb; }
};

// Hello world: aim at the wall, press climb, land on the wall point.
TEST_F(ClimbTest, AimPressAndLeapOntoTheWall) {
    AimAtWall(5);
    ASSERT_TRUE(Shown(screen.climbButton));
    Click("ClimbButton");
    EXPECT_TRUE(climb()->isClimbing);
    EXPECT_NEAR(climb()->targetPoint.z, kWallZ - 0.02f, 1e-4f) << "0.02 m off the surface";
    float closest = 1e9f;
    ASSERT_TRUE(StepUntil(
        [&] {
            closest = std::min(closest, Vector3::Distance(PlayerPos(), climb()->targetPoint));
            return !climb()->isClimbing;
        },
        3));
    EXPECT_LT(closest, 1e-4f) << "the leap ends exactly at the aimed point";
}

TEST_F(ClimbTest, ButtonIsOfferedWithinNineMetresOfClimbableLayersOnly) {
    struct Case {
        const char* what;
        float distance;  // metres from the camera to the wall
        float x;         // across the wall
        bool offered;
    } cases[] = {
        {"8.9 m", 8.9f, 0, true},
        {"9.1 m", 9.1f, 0, false},
        {"the south wall (not climbable) at 4 m", -4.0f, 0, false},
    };
    for (const Case& c : cases) {
        if (c.distance > 0) {
            AimAtWall(c.distance, c.x);
        } else {
            AimFrom({0, 1.5f, -6.0f - c.distance}, {0, 1.5f, -6.0f});
            Step();
        }
        EXPECT_EQ(Shown(screen.climbButton), c.offered) << c.what;
        EXPECT_EQ(climb()->canClimb, c.offered) << c.what;
    }
}

TEST_F(ClimbTest, ReachWaitsAndFreezesTheAnimatorThenTheLeapLastsASixthOfASecond) {
    AimAtWall(5);
    const Vector3 start = PlayerPos();
    Click("ClimbButton");
    EXPECT_FALSE(Shown(screen.climbButton)) << "hidden for the whole climb";
    // The reach: 0.3 of the reach state's 0.5 s, then 0.5 s of stretching hands, animator off.
    const float reach = rig.anim->runtimeAnimatorController()->layers[1].FindState("SpiderReach")->length;
    ASSERT_TRUE(StepUntil([&] { return !rig.anim->enabled(); }, 2));
    const double frozenAt = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return PlanarDistance(PlayerPos(), start) > 1e-3f; }, 2));
    const double leapAt = engine::Time::time();
    EXPECT_NEAR(leapAt - frozenAt, reach, 2.0 / 60) << "the hands stretch for one reach length";
    climb()->SpiderClimbButton();  // a second press during the climb does nothing
    ASSERT_TRUE(StepUntil([&] { return !climb()->isClimbing; }, 2));
    EXPECT_NEAR(engine::Time::time() - leapAt, 1.0 / 6.0, 1.5 / 60) << "at moveSpeed 6";
    EXPECT_TRUE(rig.anim->enabled());
    EXPECT_EQ(rig.anim->GetCurrentAnimatorStateInfo(1).name, "JumpToPoint");
}

TEST_F(ClimbTest, HandsReachTheirSidesOfThePointAndComeBackToTheirSceneStartPlaces) {
    const Vector3 rightLocal = climb()->originalRightHandPos;
    const Vector3 leftLocal = climb()->originalLeftHandPos;
    // The animation moved them meanwhile; they come back to where they were at scene start.
    climb()->rightHand->transform().SetLocalPosition({1, 1, 1});
    AimAtWall(4);
    Click("ClimbButton");
    // At the end of the reach, before the leap carries the hands along with the body.
    const Vector3 side = rig.player->transform().right() * climb()->handSideOffset;
    auto reached = [&] {
        return Vector3::Distance(climb()->rightHand->transform().position(), climb()->targetPoint + side) < 1e-3f;
    };
    ASSERT_TRUE(StepUntil(reached, 3));
    EXPECT_LT(Vector3::Distance(climb()->leftHand->transform().position(), climb()->targetPoint - side), 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return !climb()->isClimbing; }, 2));
    EXPECT_EQ(climb()->rightHand->transform().localPosition(), rightLocal);
    EXPECT_EQ(climb()->leftHand->transform().localPosition(), leftLocal);
}

TEST_F(ClimbTest, WindowGetsTheReachButNotTheLeap) {
    AimFrom({2, 1.65f, 0}, {6, 1.65f, 0});  // the window in the east wall
    Step();
    ASSERT_TRUE(Shown(screen.climbButton));
    EXPECT_TRUE(climb()->isWindow);
    const Vector3 start = PlayerPos();
    Click("ClimbButton");
    ASSERT_TRUE(StepUntil([&] { return !rig.anim->enabled(); }, 2)) << "the hands stretch out";
    ASSERT_TRUE(StepUntil([&] { return !climb()->isClimbing; }, 3));
    EXPECT_LT(PlanarDistance(PlayerPos(), start), 0.01f) << "the character stays where it is";
    EXPECT_TRUE(rig.anim->enabled());
    EXPECT_EQ(climb()->rightHand->transform().localPosition(), climb()->originalRightHandPos);
}

TEST_F(ClimbTest, LeapSpeedAtOrBelowZeroIsRefusedAndTheClimbEnds) {
    for (float bad : {0.0f, -2.0f}) {
        climb()->moveSpeed = bad;
        AimAtWall(5);
        ExpectLog(engine::LogType::Error, "moveSpeed");
        Click("ClimbButton");
        EXPECT_EQ(climb()->moveSpeed, SpiderClimbController::kDefaultMoveSpeed) << bad;
        ASSERT_TRUE(StepUntil([&] { return !climb()->isClimbing; }, 3)) << "the leap ends at " << bad;
        rig.player->transform().SetPosition({0, 0, 0});
        Advance(1);
    }
}

}  // namespace
