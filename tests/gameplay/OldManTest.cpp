// The old man through the real physics and navigation: the kick at its reach and not beyond,
// the velocity it gives a light player, the mass given back, and the sweep that keeps a kicked
// player out of walls.
#include <gtest/gtest.h>

#include "CharacterSceneTest.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

using engine::Vector3;
using gameplay_test::CharacterSceneTest;

namespace {

// Both characters start in opposite corners of the scene, so a test meets the old man only once
// OldManAt has brought him close.
class OldManTest : public CharacterSceneTest {
protected:
    OldManTest() {
        Layout l;
        l.catAt = {5, 0, -5};
        l.withOldMan = true;
        l.oldManAt = {-5, 0, 5};
        Build(l);
        // Read before any test moves the old man near, because he sets the body's mass to 1 while
        // the player is within reach. Later checks compare with this value to prove the mass was
        // given back.
        mass = PlayerBody()->mass();
    }
    // Puts the old man `metres` from the player along -x, standing still.
    void OldManAt(float metres) {
        oldMan->agent->Warp(PlayerPos() - Vector3(metres, 0, 0));
        // Drops any destination left from wandering; without this the agent could walk on and
        // change the distance the test has just set.
        oldMan->agent->ResetPath();
        oldMan->transform().SetRotation(engine::Quaternion::LookRotation(Vector3::right()));
    }
    float mass = 0;
};

TEST_F(OldManTest, KicksWithinReachAndNotBeyond) {
    struct Case {
        float metres;
        // The two distances lie 0.1 m either side of 2.5, so the reach is pinned between 2.4 and
        // 2.6 without testing the edge itself.
        bool kicked;
    } cases[] = {{2.4f, true}, {2.6f, false}};
    for (const Case& c : cases) {
        oldMan->SetEnabled(false);  // ends a kick under way from the case before
        // OldManAt measures from where the player is now, so the player is put back and stopped
        // first.
        rig.player->transform().SetPosition({0, 0, 0});
        PlayerBody()->SetVelocity({});
        OldManAt(c.metres);
        oldMan->SetEnabled(true);
        Step();
        EXPECT_EQ(oldMan->attacking, c.kicked) << c.metres;
        EXPECT_EQ(oldMan->playerInsideRadius, c.kicked) << c.metres;
        // The mass drops on the very frame the kick starts, long before the foot lands.
        EXPECT_FLOAT_EQ(PlayerBody()->mass(), c.kicked ? 1.0f : mass) << c.metres;
    }
}

TEST_F(OldManTest, KickChangesALightPlayersVelocityBySeventyAcrossAndTenUp) {
    OldManAt(2.0f);
    Step();
    ASSERT_TRUE(oldMan->attacking);
    float across = 0, up = 0;
    // The lambda keeps the values of the frame on which it first sees more than 10 m/s, so both
    // parts of the velocity are read together just after the kick.
    ASSERT_TRUE(StepUntil(
        [&] {
            const Vector3 v = PlayerBody()->velocity();
            across = v.x;
            up = v.y;
            return across > 10;
        },
        1.5));
    EXPECT_NEAR(across, 70, 1) << "away from the old man, with mass 1";
    EXPECT_NEAR(up, 10, 0.5f);
}

TEST_F(OldManTest, KickedPlayerIsSweptSoAThinWallStopsIt) {
    PlayerBody()->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    engine::GameObject* wall = engine::GameObject::Create("ThinWall");
    wall->transform().SetPosition({1.2f, 1, 0});
    // The wall is 0.05 m thick. At 70 m/s a body covers about 1.17 m in a sixtieth of a second, so
    // checking only its end positions could miss the wall.
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.05f, 2, 4});
    OldManAt(2.0f);
    Step();
    ASSERT_TRUE(oldMan->attacking);
    EXPECT_EQ(PlayerBody()->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete) << "until the kick";
    // Just past the 0.7 s wind-up, so the kick has landed and the sweep is on.
    Advance(0.75);
    EXPECT_EQ(PlayerBody()->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);
    Advance(0.5);
    EXPECT_LT(PlayerPos().x, 1.2f) << "the wall stops the kicked player";
    ASSERT_TRUE(StepUntil([&] { return !oldMan->attacking; }, 2));
    EXPECT_EQ(PlayerBody()->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete) << "given back";
}

TEST_F(OldManTest, MassComesBackWhenThePlayerLeavesAndWhenTheOldManGoes) {
    OldManAt(2.0f);
    Step();
    ASSERT_FLOAT_EQ(PlayerBody()->mass(), 1.0f);
    rig.player->transform().SetPosition({3, 0, 3});
    PlayerBody()->SetVelocity({});
    Step();
    EXPECT_FLOAT_EQ(PlayerBody()->mass(), mass) << "left the reach";

    rig.player->transform().SetPosition(oldMan->transform().position() + Vector3(1.5f, 0, 0));
    Step();
    ASSERT_FLOAT_EQ(PlayerBody()->mass(), 1.0f);
    oldMan->SetEnabled(false);
    // No frame runs between switching off and this check, so the mass must come back inside the
    // SetEnabled call itself.
    EXPECT_FLOAT_EQ(PlayerBody()->mass(), mass) << "switched off";
    oldMan->SetEnabled(true);
    Step();
    ASSERT_FLOAT_EQ(PlayerBody()->mass(), 1.0f);
    engine::Destroy(&oldMan->gameObject());
    Step();
    EXPECT_FLOAT_EQ(PlayerBody()->mass(), mass) << "removed";
}

TEST_F(OldManTest, SecondKickWaitsForTheRecoveryAndFollowsOnTheNextFrameWithinReach) {
    OldManAt(2.0f);
    oldMan->upForce = 0;
    oldMan->kickForce = 0;  // the player stays within reach
    Step();
    ASSERT_TRUE(oldMan->attacking);
    // With the one frame before it this makes about 1.62 s, short of the 1.7 s that wind-up and
    // recovery take together. The next wait allows up to 0.3 s more.
    Advance(1.6);
    EXPECT_TRUE(oldMan->attacking) << "0.7 s wind-up and 1 s recovery";
    ASSERT_TRUE(StepUntil([&] { return !oldMan->attacking; }, 0.3));
    Step();
    EXPECT_TRUE(oldMan->attacking) << "kicked again on the next frame";
}

TEST_F(OldManTest, WandersWhenNoOneIsNear) {
    const Vector3 start = oldMan->transform().position();
    Advance(3);
    EXPECT_GT(PlanarDistance(oldMan->transform().position(), start), 0.5f);
    EXPECT_TRUE(oldMan->isWalking);
}

}  // namespace
