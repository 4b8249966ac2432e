// The cat through the real physics and navigation: the meow, noticing, chasing, stopping and
// biting at its distances, the bite's damage from the animation event, the player's death
// outside and during a mission, the paid revive, and riding.
#include <gtest/gtest.h>

#include "CharacterSceneTest.h"
#include "ads/AdCallController.h"
#include "gameplay/Missions.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"

using BrimCode::AdsManager::AdCallController;
using engine::Vector3;
using gameplay_test::CharacterSceneTest;

namespace {

// The constructor builds the room, so each test begins with 0.5 s already played and the cat
// placed about 5.7 m from the player, at (4, 0, 4). A test moves the cat with CatAt, lets frames
// run, then reads the cat, the player's health and the panels. A fatal failure while building
// keeps the test body from running.
class CatTest : public CharacterSceneTest {
protected:
    // The player at the origin, the cat in the far corner until a test brings it near.
    explicit CatTest(bool attackMode = true) {
        Layout l;
        l.catAttackMode = attackMode;
        Build(l);
    }
    engine::NavMeshAgent* Agent() const { return cat->agent.get(); }
    engine::HealthController* Health() const { return rig.health; }
    // Puts the cat `metres` from the player along +x, standing still, facing the player.
    void CatAt(float metres) {
        // The offset is taken from where the player stands now, so the distance holds even after
        // the player has moved. Looking along -x turns the cat back towards the player.
        Agent()->Warp(PlayerPos() + Vector3(metres, 0, 0));
        cat->transform().SetRotation(engine::Quaternion::LookRotation(Vector3::left()));
    }
    float CatDistance() const { return PlanarDistance(cat->transform().position(), PlayerPos()); }
    bool Biting() const { return cat->animator->GetBool("Attack"); }
    // Lets the cat kill the player with one bite.
    void KillPlayer() {
        // The damage stays at 1000 after the kill, so a test that lets the cat bite again has to
        // lower it first.
        cat->damage = 1000;
        CatAt(1.0f);
        ASSERT_TRUE(StepUntil([&] { return Health()->isDead(); }, 3));
    }
};

// The same room with attack mode off, in which the cat offers a ride instead of biting.
class RideTest : public CatTest {
protected:
    RideTest() : CatTest(false) {}
    // Leaves the player seated. The single frame lets the cat notice the player and offer the
    // button; the exit button comes up only when the 0.6 s jump is over, so waiting for it waits
    // out the jump.
    void Mount() {
        CatAt(1.5f);
        Step();
        ASSERT_TRUE(Shown(screen.interactButton));
        Click("InteractButton");
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.exitRideButton); }, 2));
    }
};

// Building the room has used 0.5 s, so 4.4 s more makes 4.9 s and the count stays at 1; another
// 0.2 s makes 5.1 s and brings the second meow. The 10 s at time scale 0 would hold two more meows
// if the timer ignored the scale.
TEST_F(CatTest, MeowsEveryFiveSecondsOfGameTime) {
    EXPECT_EQ(cat->catAudio->PlayCount("Meow"), 1) << "once a frame after the start";
    Advance(4.4);  // 4.9 s after the first meow
    EXPECT_EQ(cat->catAudio->PlayCount("Meow"), 1);
    Advance(0.2);
    EXPECT_EQ(cat->catAudio->PlayCount("Meow"), 2);
    engine::Time::SetTimeScale(0);
    Advance(10);
    EXPECT_EQ(cat->catAudio->PlayCount("Meow"), 2) << "game time stands still";
    // The scale is set through a static call rather than on the fixture, so it is put back before
    // the test ends.
    engine::Time::SetTimeScale(1);
}

TEST_F(CatTest, BetweenItsTwoRangesTheCatNeitherChasesNorBitesAndKeepsRoaming) {
    CatAt(2.8f);
    // Drops the messages logged while the room was built, so that the count below covers just
    // these five frames.
    log->entries.clear();
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_FALSE(cat->CatAttack);
        EXPECT_FALSE(Biting());
        EXPECT_GT(CatDistance(), 2.5f) << "it never walks towards the player";
    }
    EXPECT_GE(log->Count(engine::LogType::Log, "StopAttack"), 5) << "a new roaming point every frame";
    EXPECT_FALSE(Shown(screen.interactButton)) << "attack mode never offers the ride";
}

TEST_F(CatTest, WithinReachTheCatChasesStopsAtBitingDistanceFacesThePlayerAndBites) {
    CatAt(2.0f);
    ASSERT_TRUE(StepUntil([&] { return Biting(); }, 3));
    // The chase starts at 2 m, so standing at stopAttackDistance when the bite begins shows that
    // the cat walked in and halted there.
    EXPECT_NEAR(CatDistance(), cat->stopAttackDistance, 0.15f);
    Advance(0.3);
    const Vector3 toPlayer = (PlayerPos() - cat->transform().position()).normalized();
    // The direction is flattened so that a height difference between the two does not count as
    // looking away. A dot product above 0.95 means within about 18 degrees.
    EXPECT_GT(Vector3::Dot(cat->transform().forward(), Vector3(toPlayer.x, 0, toPlayer.z).normalized()), 0.95f);
    EXPECT_NEAR(CatDistance(), cat->stopAttackDistance, 0.15f) << "it stands while biting";
    EXPECT_FALSE(Shown(screen.interactButton));
}

TEST_F(CatTest, BiteDamageLandsHalfwayThroughTheBiteAnimationAndOnlyFromIt) {
    CatAt(1.0f);
    ASSERT_TRUE(StepUntil([&] { return cat->animator->GetCurrentAnimatorStateInfo(0).name == "Bite"; }, 1));
    // The clock starts when the Bite state is first seen, not when the attack begins, so the time
    // spent getting into the state is left out. Two frames of tolerance cover the frame on which
    // each condition is noticed.
    const double bitingSince = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return Health()->currentHealth() < Health()->maxHealth; }, 2));
    EXPECT_NEAR(engine::Time::time() - bitingSince, 0.5, 2.0 / 60);
    EXPECT_FLOAT_EQ(Health()->currentHealth(), Health()->maxHealth - cat->damage);
    // The first hit lands at about 0.5 s and the next is due at about 1.5 s. Waiting 0.9 s ends at
    // about 1.4 s, just short of it, so exactly one bite's damage must be missing.
    Advance(0.9);
    EXPECT_FLOAT_EQ(Health()->currentHealth(), Health()->maxHealth - cat->damage) << "one bite a second";
    // A frozen bite animation deals nothing, however long the cat goes for the player.
    cat->animator->SetEnabled(false);
    const float before = Health()->currentHealth();
    // Three seconds would hold about three bites. The Attack flag stays set throughout, so the
    // unchanged health shows that damage comes from the animation and not from the flag.
    Advance(3);
    EXPECT_TRUE(Biting());
    EXPECT_FLOAT_EQ(Health()->currentHealth(), before);
}

TEST_F(CatTest, KillOutsideAMissionShowsTheWastedPanelAndTheCatIgnoresTheBody) {
    KillPlayer();
    EXPECT_TRUE(Shown(screen.wastedPanel));
    EXPECT_TRUE(cat->ignorePlayerForever);
    EXPECT_FALSE(cat->CatAttack);
    EXPECT_EQ(rig.player->layer(), engine::LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_FALSE(rig.player->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(rig.player->transform().Find("Look")->localRotation() == engine::Quaternion::identity())
        << "the figure lies down";
    // With its collider off, nothing under the body would hold it up if gravity still acted on it;
    // three seconds is ample time for a fall to show.
    Advance(3);
    EXPECT_NEAR(PlayerPos().y, 0, 0.05f) << "the body lies on the floor, it does not fall through";
    EXPECT_FALSE(Biting());
}

TEST_F(CatTest, ContinueRevivesOnlyForAnEarnedRewardWithTheColliderBackAndTheAttackTakenUp) {
    KillPlayer();
    Click("WastedContinueButton");
    ASSERT_TRUE(AdCallController::HasPendingReward());
    // Closing the video without a reward must use up the request and change nothing else: the
    // player stays dead and the panel stays up, so Continue can be pressed again.
    AdCallController::ActionVideo(false);  // closed before the reward
    Step();
    EXPECT_TRUE(Health()->isDead());
    EXPECT_TRUE(Shown(screen.wastedPanel)) << "Restart remains";
    Advance(2.5);  // past the facade's re-entry latch
    // The cat may have roamed off during the wait, so it is brought back within reach before the
    // revive; otherwise it would have no one to attack at once.
    CatAt(1.0f);
    Click("WastedContinueButton");
    AdCallController::ActionVideo(true);
    // No frame runs between the reward and these checks, so the revive has to be complete when
    // ActionVideo returns: health, layer, collider, body and pose together.
    EXPECT_FALSE(Health()->isDead());
    EXPECT_FLOAT_EQ(Health()->currentHealth(), Health()->maxHealth);
    EXPECT_FALSE(Shown(screen.wastedPanel));
    EXPECT_EQ(rig.player->layer(), engine::LayerMask::NameToLayer("Player"));
    EXPECT_TRUE(rig.player->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(PlayerBody()->isKinematic());
    EXPECT_EQ(rig.player->transform().Find("Look")->localRotation(), engine::Quaternion::identity()) << "standing";
    EXPECT_TRUE(cat->CatAttack) << "the cat takes up the attack at once";
    // KillPlayer left the damage at 1000, so it is lowered before the next bite lands.
    cat->damage = 10;
    ASSERT_TRUE(StepUntil([&] { return Health()->currentHealth() < Health()->maxHealth; }, 1.5)) << "bitten again";
    EXPECT_NEAR(PlayerPos().y, 0, 0.05f) << "standing on the floor";
}

TEST_F(CatTest, KillDuringAMissionWaitsForTheMissionsPanelThenShowsTheWastedPanel) {
    handler->CallMission();
    Click("AcceptButton");
    Step();
    ASSERT_TRUE(cat->missionStarted);
    // KillPlayer gives up after 3 s, which is less than the mission's 5 s countdown, so the death
    // comes while the mission is still running.
    KillPlayer();
    EXPECT_FALSE(Shown(screen.wastedPanel)) << "the mission's countdown decides its end";
    EXPECT_TRUE(cat->wastedPanelPending());
    // The countdown has been running since the mission was accepted, so its full 5 s plus one
    // second is more than enough from here.
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.failPanel); }, carry.timer + 1));
    Advance(1);
    EXPECT_FALSE(Shown(screen.wastedPanel)) << "not over the fail panel";
    // Closing the fail panel is what frees the pending wasted panel; one frame later it is up and
    // the pending flag is cleared.
    Click("RestartButton");
    Step();
    EXPECT_TRUE(Shown(screen.wastedPanel)) << "a death always leads to a revive or a restart";
    EXPECT_FALSE(cat->wastedPanelPending());
}

TEST_F(RideTest, RideModeOffersTheRideNearbyAndNeverAttacks) {
    CatAt(2.0f);
    // Two seconds is time for a bite at one a second, so full health afterwards means that none
    // was made.
    Advance(2);
    EXPECT_TRUE(Shown(screen.interactButton));
    EXPECT_FALSE(Biting());
    EXPECT_FLOAT_EQ(Health()->currentHealth(), Health()->maxHealth);
    // From the origin this corner is about 7 m away, far outside the range of the offer.
    Agent()->Warp({-5, 0, 5});
    Step();
    EXPECT_FALSE(Shown(screen.interactButton)) << "hidden once the player is out of range";
}

TEST_F(RideTest, JumpOnSeatsTheRiderAndSwitchesClimbAndGrabOff) {
    CatAt(1.5f);
    Step();
    Click("InteractButton");
    EXPECT_TRUE(cat->isMounted);
    Advance(0.3);
    EXPECT_GT(PlayerPos().y, 0.5f) << "in the air, halfway through the 0.6-s jump";
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.exitRideButton); }, 1));
    // Seated, the player hangs under the mount point and moves with the cat, which is why its own
    // collider is off. The cat changes over too: its agent is off and its body is no longer
    // kinematic, so physics moves it and walls can stop it.
    EXPECT_EQ(rig.player->transform().parent(), &cat->mountPoint->transform());
    EXPECT_FALSE(Shown(screen.interactButton));
    EXPECT_FALSE(rig.climb->enabled());
    EXPECT_FALSE(rig.grab->enabled());
    EXPECT_FALSE(rig.player->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(cat->catBody->isKinematic());
    EXPECT_FALSE(Agent()->enabled());
}

TEST_F(RideTest, SteeringMovesTheCatAtMountedSpeedAndWallsHoldIt) {
    Mount();
    auto* input = rig.player->GetComponent<engine::CharacterInput>();
    input->SetMoveInput({0.05f, 0.08f});  // below 0.1 on each axis: ignored
    Advance(0.5);
    EXPECT_FALSE(cat->animator->enabled()) << "no input freezes the cat's animation";
    // The heading is read before the cat moves and without its tilt, because input {0, 1} means
    // forward as the camera sees it, along the floor.
    Vector3 forward = engine::Camera::main()->transform().forward();
    forward.y = 0;
    forward = forward.normalized();
    const Vector3 before = cat->transform().position();
    input->SetMoveInput({0, 1});
    Advance(0.5);
    EXPECT_TRUE(cat->animator->enabled());
    const Vector3 moved = cat->transform().position() - before;
    EXPECT_NEAR(PlanarDistance(moved, {}), cat->mountedMoveSpeed * 0.5f, 0.35f);
    EXPECT_GT(Vector3::Dot(Vector3(moved.x, 0, moved.z).normalized(), forward), 0.95f);
    // Straight at the north wall for long enough to cross the room twice.
    AimFrom(cat->transform().position() + Vector3(0, 2, -3), cat->transform().position() + Vector3(0, 0, 3));
    // The input is still {0, 1} and the camera now looks along +z from a fixed place, so the cat
    // keeps pressing north. The wall's inner face is at z = 6, so its centre has to end between 5
    // and 6.
    Advance(6);
    EXPECT_LT(cat->transform().position().z, 6.0f) << "the wall holds the ridden cat";
    EXPECT_GT(cat->transform().position().z, 5.0f) << "and the cat got there";
}

TEST_F(RideTest, GettingOffPutsTheRiderInFrontOfTheSeatWithControlsBackAfterATenthOfASecond) {
    Mount();
    Click("ExitRideButton");
    // The mounted flag, climb and grab change on the click itself, while the parent, collider and
    // bodies follow after 0.1 s. The checks on either side of the wait keep the two stages apart.
    EXPECT_FALSE(cat->isMounted);
    EXPECT_TRUE(rig.climb->enabled());
    EXPECT_TRUE(rig.grab->enabled());
    EXPECT_EQ(rig.player->transform().parent(), &cat->mountPoint->transform()) << "released 0.1 s later";
    // No frame has run since the click, so this is the time of the press. The tolerance is one and
    // a half frames, 0.025 s.
    const double pressed = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return rig.player->transform().parent() == nullptr; }, 0.5));
    EXPECT_NEAR(engine::Time::time() - pressed, 0.1, 1.5 / 60);
    EXPECT_FALSE(Shown(screen.exitRideButton));
    const engine::Transform& seat = cat->mountPoint->transform();
    const Vector3 expected = seat.position() + seat.forward() * 1.2f;
    EXPECT_LT(PlanarDistance(PlayerPos(), expected), 0.1f);
    // The cat's tilt is taken out, since the rider has to stand upright while facing the way the
    // cat faces.
    Vector3 heading = cat->transform().forward();
    heading.y = 0;
    EXPECT_GT(Vector3::Dot(rig.player->transform().forward(), heading.normalized()), 0.99f);
    EXPECT_TRUE(rig.player->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(PlayerBody()->isKinematic());
    EXPECT_TRUE(cat->catBody->isKinematic());
    EXPECT_TRUE(Agent()->enabled());
    Advance(0.5);
    EXPECT_NEAR(PlayerPos().y, 0, 0.1f) << "on the floor again";
}

}  // namespace
