// Grabbing, carrying and throwing through the real physics: the aim ray, the hand, the throw,
// cigarettes, the magic drink, the rewarded grab, the hint, and the proximity variant.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "ads/AdCallController.h"
#include "gameplay/PlayerGrabMobile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

using BrimCode::AdsManager::AdCallController;
using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

// Every test here runs on the scene that PlaySceneTest builds. The usual path is to place the
// camera with AimFrom, step a frame so the grab component sees what the ray hits, press a screen
// button by name with Click, then read the outcome from rig, screen, sfx and log. AimAndGrab
// stands in for the first steps when the offer itself is not under test. Most delays are crossed
// with Advance or StepUntil, so a changed delay in the game has to be matched by the numbers here.
class GrabTest : public PlaySceneTest {
protected:
    // Looked up anew on each call. The callers use the pointer without a null check, so the
    // cigarette must have a particle system on it or below it.
    engine::ParticleSystem* Smoke() const {
        return cigarette->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    }
    // The magic drink moves all three camera values together, so they are checked together. The
    // same tolerance serves metres and degrees.
    void ExpectCamera(float distance, float height, float fov, float tolerance = 1e-4f) const {
        EXPECT_NEAR(rig.follow->distance(), distance, tolerance);
        EXPECT_NEAR(rig.follow->height(), height, tolerance);
        EXPECT_NEAR(rig.follow->fieldOfView(), fov, tolerance);
    }
};

// Hello world: aim at the vase, grab it, drop it.
TEST_F(GrabTest, AimGrabAndLeave) {
    AimAndGrab(&vase->gameObject());
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_EQ(vase->transform().parent(), &rig.hand->transform());
    Click("LeaveButton");
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_EQ(vase->transform().parent(), nullptr);
}

// The first two rows bracket the ten-metre limit from either side, without testing the limit
// itself. The third is close enough to reach, so only its layer can refuse it. Since the first row
// is offered, the second also shows that the offer is withdrawn once the ball is out of reach.
TEST_F(GrabTest, AimRayReachesTenMetresOnGrabbableLayersOnly) {
    struct Case {
        const char* what;
        float distance;  // metres from the camera to the near face
        bool grabbableLayer;
        bool offered;
    } cases[] = {
        {"9.5 m on a grabbable layer", 9.5f, true, true},
        {"10.5 m on a grabbable layer", 10.5f, true, false},
        {"2 m on the default layer", 2.0f, false, false},
    };
    const Vector3 at(4.5f, 0.15f, 5.0f);
    for (const Case& c : cases) {
        ball->gameObject().SetLayer(c.grabbableLayer ? engine::LayerMask::NameToLayer("Grabbable") : 0);
        // Kinematic, so gravity and contacts cannot move the ball off the aimed point during the
        // step.
        ball->rb->SetIsKinematic(true);
        ball->transform().SetPosition(at);
        // The near face lies 0.15 m in front of the ball's centre, so that is added to the
        // distance. For the 9.5 m row the camera stands at z = 5 - 0.15 - 9.5 = -4.65, and for the
        // 10.5 m row at -5.65.
        AimFrom(at - Vector3(0, 0, 0.15f + c.distance), at);
        Step();
        EXPECT_EQ(Shown(screen.grabButton), c.offered) << c.what;
        // Button and detected object must agree: when the ball is refused, detectedObject must not
        // point to it either.
        EXPECT_EQ(rig.grab->detectedObject.get() == &ball->gameObject(), c.offered) << c.what;
    }
}

TEST_F(GrabTest, ThePlayerLayerIsNeverHitAndNeverCollidesWithItself) {
    const int player = engine::LayerMask::NameToLayer("Player");
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(player, player));
    // A player-layer wall between the camera and the vase does not block the aim.
    GameObject* shield = GameObject::Create("PlayerShield");
    shield->SetLayer(player);
    shield->transform().SetPosition(vase->transform().position() + Vector3(0, 0, -1));
    shield->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.1f});
    AimAndGrab(&vase->gameObject());
    EXPECT_TRUE(rig.grab->isHolding);
    // Two player-layer bodies pass through each other.
    GameObject* a = GameObject::Create("A");
    a->SetLayer(player);
    a->transform().SetPosition({-4, 1, -4});
    // A gets no rigidbody, so it stays where it is and only B falls.
    a->AddComponent<engine::BoxCollider>();
    GameObject* b = GameObject::Create("B");
    b->SetLayer(player);
    b->transform().SetPosition({-4, 3, -4});
    b->AddComponent<engine::BoxCollider>();
    b->AddComponent<engine::Rigidbody>();
    Advance(1.5);
    // A's centre is at height 1, so a B stopped by A would come to rest above that height.
    // Anything lower means that B went through.
    EXPECT_LT(b->transform().position().y, 1.0f);  // fell straight through A
}

// Aims by hand instead of calling AimAndGrab, because the state between the offer and the click is
// checked too.
TEST_F(GrabTest, GrabTakesTheObjectIntoTheHand) {
    AimFrom(vase->transform().position() + Vector3(0, 0.6f, -2), vase->transform().position());
    Step();
    EXPECT_TRUE(Shown(screen.grabButton));
    EXPECT_FALSE(Shown(screen.adLabel));
    // heldObject already points to the vase while it is only on offer. Code that needs to know
    // whether something is in the hand must ask isHolding, not heldObject.
    EXPECT_EQ(rig.grab->heldObject.get(), &vase->gameObject());
    Click("GrabButton");
    // The vase is a child of the hand, so a zero local position and an identity local rotation put
    // it exactly on the hand and turn it with the hand.
    EXPECT_EQ(vase->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(vase->transform().localRotation(), engine::Quaternion::identity());
    // In the hand the body is kinematic, without gravity and with its collider off, so physics
    // neither moves the vase nor lets it push on anything. Leaving it has to undo all three.
    EXPECT_TRUE(vase->rb->isKinematic());
    EXPECT_FALSE(vase->rb->useGravity());
    EXPECT_FALSE(vase->col->enabled());
    EXPECT_TRUE(vase->meshInHand->enabled());
    EXPECT_FALSE(Shown(screen.grabButton));
    EXPECT_TRUE(Shown(screen.leaveButton));
    EXPECT_TRUE(Shown(screen.throwButton));
    EXPECT_EQ(sfx->PlayCount("Pickup"), 1);
    // The hand carries it along; the aim ray is off while holding.
    rig.player->transform().SetPosition({-2, 0, -2});
    Advance(0.2);
    EXPECT_LT((vase->transform().position() - rig.hand->transform().position()).magnitude(), 1e-4f);
    // Called directly, as the grab button is hidden by now. The pickup count staying at 1 shows
    // that the call did nothing.
    rig.grab->GrabObject();  // nothing more to grab
    EXPECT_EQ(sfx->PlayCount("Pickup"), 1);
}

TEST_F(GrabTest, LeaveDropsTheObjectAndWithNothingHeldOnlySounds) {
    rig.grab->LeaveObject();  // empty hand: the drop sound, nothing else
    EXPECT_EQ(sfx->PlayCount("Drop"), 1);
    AimAndGrab(&vase->gameObject());
    // Switched on by hand so that leaving has a route to hide; the vase belongs to no mission that
    // would show one.
    rig.pathDrawer->SetActive(true);
    Click("LeaveButton");
    EXPECT_EQ(sfx->PlayCount("Drop"), 2);
    EXPECT_FALSE(Shown(rig.pathDrawer));
    EXPECT_FALSE(vase->rb->isKinematic());
    EXPECT_TRUE(vase->rb->useGravity());
    EXPECT_TRUE(vase->col->enabled());
    EXPECT_TRUE(vase->meshParent->enabled());
    EXPECT_FALSE(Shown(screen.leaveButton));
    EXPECT_FALSE(Shown(screen.throwButton));
    // A dropped object must not count as thrown; this flag is what tells the two apart.
    EXPECT_FALSE(vase->isThrown);
    Advance(1.5);
    EXPECT_NEAR(vase->transform().position().y, 0.15f, 0.05f);  // on the floor
}

TEST_F(GrabTest, ThrowLeavesFromHalfAMetreInFrontAlongTheViewAndSlightlyUp) {
    AimAndGrab(&ball->gameObject());
    // Look along the room, a little to the left and down.
    AimFrom(rig.hand->transform().position() + Vector3(0, 0.3f, -0.6f), {-2, 0.8f, 6});
    // Taken before the click as the expected direction. The camera does not turn again in this
    // test, so the view at the release a second later is the same.
    const Vector3 view = rig.camera->transform().forward();
    Click("ThrowButton");
    EXPECT_EQ(sfx->PlayCount("Click"), 1);
    EXPECT_EQ(rig.anim->GetCurrentAnimatorStateInfo(0).IsName("Throw"), false);  // set, taken next update
    Advance(0.9);
    EXPECT_TRUE(rig.grab->isHolding);  // the throw waits a second of game time
    // The release is bracketed: still held after 0.9 s, and gone at most 0.3 s later. StepUntil
    // ends as soon as the hand is empty, before the ball has flown on, which is why the position
    // below can be compared to a tenth of a millimetre.
    ASSERT_TRUE(StepUntil([&] { return !rig.grab->isHolding; }, 0.3));
    const Vector3 expected = rig.hand->transform().position() + view * 0.5f;
    EXPECT_LT((ball->transform().position() - expected).magnitude(), 1e-4f);
    EXPECT_TRUE(ball->isThrown);
    EXPECT_EQ(ball->rb->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
    const Vector3 v = ball->rb->velocity();
    // The force acts as an impulse, so the speed is force divided by mass. A force of 10 on a mass
    // of 0.5, for example, would give 20 m/s.
    EXPECT_NEAR(v.magnitude(), rig.grab->throwForce / ball->rb->mass(), 1e-3f);
    // The upward part is added before normalizing, so it changes the direction but not the speed.
    // For a level view it lifts the throw by about 11 degrees. The dot product above 0.9999 allows
    // an error of less than one degree.
    const Vector3 dir = (view + Vector3::up() * 0.2f).normalized();
    EXPECT_GT(Vector3::Dot(v.normalized(), dir), 0.9999f);
    EXPECT_FALSE(Shown(screen.leaveButton));
    EXPECT_FALSE(Shown(screen.throwButton));
    EXPECT_TRUE(ball->meshParent->enabled());
}

// Holding the cigarette has two effects that must start and stop as a pair: the particle system on
// the object and the IsSmoking flag on the player's animator.
TEST_F(GrabTest, CigaretteSmokesCannotBeThrownAndStopsWhenLeft) {
    AimAndGrab(&cigarette->gameObject());
    ASSERT_TRUE(rig.grab->isHolding);
    EXPECT_FALSE(Shown(screen.throwButton));
    EXPECT_TRUE(Shown(screen.leaveButton));
    EXPECT_TRUE(Smoke()->isPlaying());
    EXPECT_TRUE(rig.anim->GetBool("IsSmoking"));
    Click("LeaveButton");
    EXPECT_FALSE(Smoke()->isPlaying());
    EXPECT_FALSE(rig.anim->GetBool("IsSmoking"));
    EXPECT_TRUE(cigarette->col->enabled());
    EXPECT_FALSE(rig.grab->isHolding);
}

// The sequence, counted from the grab: held until 3 s, growth and camera pull-back until 4.5 s,
// giant until 12.5 s, shrinking until 14 s, camera return until 16 s. The checks sit at the ends,
// at the half-way points and one frame before a change.
TEST_F(GrabTest, MagicDrinkTimeline) {
    // Every sampled time below is a multiple of this step, and sums of it carry no rounding error,
    // so each check lands on its exact frame.
    const double dt = 0.125;  // seconds per frame, exact in binary
    AimAndGrab(&drink->gameObject());
    const double t0 = engine::Time::time();
    // Times are counted from the grab, not from the previous call, so the calls must come in
    // rising order; an earlier time would step nothing. The small slack keeps a rounding error in
    // the clock from adding one more frame.
    auto at = [&](double seconds) {  // frames until `seconds` after the grab
        while (engine::Time::time() < t0 + seconds - 1e-6) Step(dt);
    };
    EXPECT_TRUE(log->Contains("Drink"));
    EXPECT_TRUE(log->Contains("Magic drink1"));
    EXPECT_TRUE(log->Contains("Magic drink2"));
    // Neither button is shown for the drink, so the player cannot put it down before the sequence
    // does.
    EXPECT_FALSE(Shown(screen.leaveButton));
    EXPECT_FALSE(Shown(screen.throwButton));
    ExpectCamera(2.8f, 1.61f, 50);
    at(2.875);
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one());
    at(3.0);
    EXPECT_FALSE(rig.grab->isHolding);  // dropped at 3 s
    EXPECT_TRUE(rig.grab->Lightning->isPlaying());
    at(3.75);  // half way through the pull-back and the growth
    // Half of the 1.5 s has passed, so each value is half way: 2.8 to 3 gives 2.9, 1.61 to 2 gives
    // 1.805, 50 to 70 gives 60, and the scale from 1 to 2.5 gives 1.75.
    ExpectCamera(2.9f, 1.805f, 60);
    EXPECT_FLOAT_EQ(rig.player->transform().localScale().x, 1.75f);
    at(4.5);
    ExpectCamera(3, 2, 70);
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one() * 2.5f);
    at(12.375);  // giant for 8 s
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one() * 2.5f);
    at(13.25);
    EXPECT_FLOAT_EQ(rig.player->transform().localScale().x, 1.75f);
    // The camera stays back while the player shrinks; its return starts only when the player has
    // normal size again.
    ExpectCamera(3, 2, 70);
    at(14.0);
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one());
    at(15.0);
    ExpectCamera(2.9f, 1.805f, 60);
    at(15.875);
    // One frame before the end of the 2-s return the view is still at 70 - 20 * 1.875 / 2 = 51.25
    // degrees, so the return may not finish early.
    EXPECT_GT(rig.follow->fieldOfView(), 50.5f);
    at(16.0);
    ExpectCamera(2.8f, 1.61f, 50);
}

TEST_F(GrabTest, MagicDrinkEasingsAdvanceByTheDeltaOfTheFrameThatWrote) {
    // Uneven frames: the frame that drops the drink writes the start values and adds its own
    // 0.25 s, so the next, short frame already shows a sixth of the 1.5-s way.
    AimAndGrab(&drink->gameObject());
    // Steps of 0.25 s, so the drop falls on a long frame whose delta is easy to tell from that of
    // the next one.
    ASSERT_TRUE(StepUntil([&] { return !rig.grab->isHolding; }, 3.5, 0.25));
    // The frame of the drop still shows the start values; its time is added only after they are
    // written.
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one());
    ExpectCamera(2.8f, 1.61f, 50);
    Step(0.05);
    // 0.25 / 1.5 is one sixth, and a sixth of the growth by 1.5 is 0.25, hence 1.25. The 0.05 s of
    // this frame are not in it yet. Were they counted, the scale would be 1.3.
    EXPECT_NEAR(rig.player->transform().localScale().x, 1.25f, 1e-4f);
    ExpectCamera(2.8f + 0.2f / 6, 1.61f + 0.39f / 6, 50 + 20.0f / 6);
}

// Only the drop depends on the tag; the growth, the camera move and the hidden buttons come
// without it.
TEST_F(GrabTest, MagicDrinkWithoutItsTagStaysInTheHand) {
    drink->gameObject().SetTag("Untagged");
    AimAndGrab(&drink->gameObject());
    Advance(5);
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_FALSE(Shown(screen.leaveButton));
    EXPECT_FALSE(Shown(screen.throwButton));
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one() * 2.5f);
    // 15 s after the grab the camera is already home, whereas with the tag it is only half way
    // back at that time. The two timelines are therefore not interchangeable.
    Advance(10);
    EXPECT_EQ(rig.player->transform().localScale(), Vector3::one());
    ExpectCamera(2.8f, 1.61f, 50);
}

TEST_F(GrabTest, VideoLockedObjectIsGrabbedOnlyWhenTheRewardIsEarned) {
    AimFrom(locked->transform().position() + Vector3(0, 0.6f, -2), locked->transform().position());
    Step();
    EXPECT_TRUE(Shown(screen.adLabel));
    // For a locked object the click only asks for the video and leaves the grab waiting as a
    // pending reward.
    Click("GrabButton");
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_TRUE(AdCallController::HasPendingReward());
    // ActionVideo plays the part of the ad's answer: false means closed without the reward, true
    // means earned.
    AdCallController::ActionVideo(false);  // closed before the reward
    Step();
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_TRUE(Shown(screen.grabButton));  // still on offer
    Advance(2.5);                           // past the facade's re-entry latch
    Click("GrabButton");
    AdCallController::ActionVideo(true);
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_EQ(rig.grab->heldObject.get(), &locked->gameObject());
    // The first reward used up the pending action, so a second one finds nothing to run and the
    // pickup sound stays at one.
    AdCallController::ActionVideo(true);  // a reward runs once
    EXPECT_EQ(sfx->PlayCount("Pickup"), 1);
}

// The crate has a grabbable layer and a collider like the other objects, so the missing Pickables
// component is the only reason left to refuse it.
TEST_F(GrabTest, ObjectWithoutPickablesIsNotGrabbed) {
    GameObject* crate = GameObject::Create("Crate");
    crate->SetLayer(engine::LayerMask::NameToLayer("Grabbable"));
    crate->transform().SetPosition({-4.5f, 0.25f, 0});
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    AimAndGrab(crate);
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_EQ(crate->transform().parent(), nullptr);
}

TEST_F(GrabTest, HintRunsOnlyForAnEarnedRewardAndNeedsALiveMission) {
    // Announced in advance because the last call below asks for a hint without a live mission. The
    // count of 1 at the end shows that neither of the earlier hints logged it.
    ExpectLog(engine::LogType::Error, "Mission not spawned yet!");
    AcceptMission(0);
    ASSERT_TRUE(Shown(screen.hintButton));
    Click("HintButton");
    AdCallController::ActionVideo(false);
    EXPECT_FALSE(Shown(rig.pathDrawer));
    Advance(2.5);
    Click("HintButton");
    AdCallController::ActionVideo(true);
    EXPECT_TRUE(Shown(rig.pathDrawer));
    // Before the pickup the hint leads to the first target; once the object is carried the route
    // leads to the second.
    EXPECT_EQ(PathDrawer::instance->targetPoint.get(), LiveMission()->firstTargetPoint.get());
    // A destroyed mission reads as absent.
    engine::Destroy(&LiveMission()->gameObject());
    Step();
    // Called directly rather than through the button, so that the component itself has to notice
    // that the mission is gone.
    rig.grab->Hint();
    EXPECT_EQ(log->Count(engine::LogType::Error, "Mission not spawned yet!"), 1);
}

TEST_F(GrabTest, CarryingTheMissionObjectShowsTheRouteToTheDropPoint) {
    AcceptMission(0);
    Missions* m = LiveMission();
    GameObject& item = m->gameObject().transform().Find("MissionItem")->gameObject();
    AimAndGrab(&item);
    EXPECT_TRUE(Shown(rig.pathDrawer));
    EXPECT_EQ(PathDrawer::instance->targetPoint.get(), m->secondTargetPoint.get());
    // The route is already on screen while carrying, and the hint button goes away.
    EXPECT_FALSE(Shown(screen.hintButton));
    EXPECT_TRUE(log->Contains("Obj Picked"));
    Click("ThrowButton");
    // The route is hidden by the click itself, although the object leaves the hand only a second
    // later.
    EXPECT_FALSE(Shown(rig.pathDrawer));
}

TEST_F(GrabTest, MissionWidgetsHideOnTheFrameAfterTheMissionEnds) {
    // Both are switched on by hand without a mission, so if they are hidden after the step, the
    // frame update did it.
    screen.hintButton->SetActive(true);
    screen.timerBG->SetActive(true);
    Step();
    EXPECT_FALSE(Shown(screen.hintButton));  // no mission yet
    EXPECT_FALSE(Shown(screen.timerBG));
    AcceptMission(2);
    Advance(1);
    EXPECT_TRUE(Shown(screen.timerBG));
    LiveMission()->RegisterTVBreak();
    // Two frames are needed: the first completes the mission, the next finds it ended and hides
    // the widgets.
    Step();
    Step();
    EXPECT_FALSE(Shown(screen.timerBG));
    EXPECT_FALSE(Shown(screen.hintButton));
}

// The proximity variant, on a second character of its own.
class GrabMobileTest : public PlaySceneTest {
protected:
    // Builds a walker whose trigger zone reaches 0.75 m to each side and from the floor to 2 m.
    // The kinematic body lets the zone report objects without the walker being pushed or falling.
    GrabMobileTest() {
        walker = GameObject::Create("Walker");
        walker->transform().SetPosition({-4, 0, -4});
        auto* zone = walker->AddComponent<engine::BoxCollider>();
        zone->SetIsTrigger(true);
        zone->SetSize({1.5f, 2, 1.5f});
        zone->SetCenter({0, 1, 0});
        walker->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        anim = walker->AddComponent<engine::Animator>();
        hand = GameObject::Create("WalkerHand");
        hand->transform().SetParent(&walker->transform());
        hand->transform().SetLocalPosition({0.3f, 1.1f, 0.3f});
        grab = walker->AddComponent<PlayerGrabMobile>();
        grab->handPoint = hand;
        grab->grabButton = screen.grabButton;
        grab->leaveButton = screen.leaveButton;
        // Both grabs use the same two buttons, so with both active each would overwrite what the
        // other shows.
        rig.grab->gameObject().SetActive(false);  // the aiming grab stays out of this
        Step();
    }
    // 0.4 m in front of the walker is inside the zone's 0.75 m. The short advance gives physics
    // time to report the entry; until then nothing is offered.
    void Bring(Pickables* p) {
        p->transform().SetPosition(walker->transform().position() + Vector3(0, 0.15f, 0.4f));
        Advance(0.1);
    }
    GameObject* walker;
    GameObject* hand;
    engine::Animator* anim;
    PlayerGrabMobile* grab;
};

TEST_F(GrabMobileTest, OffersTaggedObjectsThatComeCloseAndGrabsThem) {
    EXPECT_FALSE(Shown(screen.grabButton));
    // This variant chooses by tag, whereas the aiming grab goes by layer.
    ball->gameObject().SetTag("Grabbable");
    Bring(ball);
    EXPECT_TRUE(Shown(screen.grabButton));
    EXPECT_EQ(grab->nearbyObject.get(), &ball->gameObject());
    // Turned before the grab so that a reset would show. The aiming grab sets the local rotation
    // to identity; this one keeps the rotation in the world.
    const engine::Quaternion turned = engine::Quaternion::Euler(0, 30, 0);
    ball->transform().SetRotation(turned);
    grab->GrabObject();
    EXPECT_TRUE(grab->isHolding);
    EXPECT_EQ(ball->transform().parent(), &hand->transform());
    EXPECT_LT((ball->transform().position() - hand->transform().position()).magnitude(), 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(ball->transform().rotation(), turned), 0.01f);  // keeps its rotation
    EXPECT_TRUE(ball->rb->isKinematic());
    EXPECT_TRUE(ball->col->enabled());  // only a mesh collider is switched off
    EXPECT_FALSE(Shown(screen.grabButton));
    EXPECT_TRUE(Shown(screen.leaveButton));
    grab->LeaveObject();
    EXPECT_FALSE(grab->isHolding);
    EXPECT_EQ(ball->transform().parent(), nullptr);
    EXPECT_FALSE(ball->rb->isKinematic());
    EXPECT_FALSE(Shown(screen.leaveButton));
}

TEST_F(GrabMobileTest, UntaggedObjectsAreNotOfferedAndLeavingTheZoneWithdrawsTheOffer) {
    Bring(vase);  // tagged "PickItem"
    EXPECT_FALSE(Shown(screen.grabButton));
    Bring(cigarette);
    EXPECT_TRUE(Shown(screen.grabButton));
    // Far outside the zone at once. The offer is withdrawn only when physics reports the exit,
    // hence the advance.
    cigarette->transform().SetPosition({4, 0.15f, 4});
    Advance(0.1);
    EXPECT_FALSE(Shown(screen.grabButton));
    EXPECT_FALSE(grab->nearbyObject);
}

TEST_F(GrabMobileTest, CigaretteSmokesWhileHeld) {
    Bring(cigarette);
    grab->GrabObject();
    auto* smoke = cigarette->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    EXPECT_TRUE(smoke->isPlaying());
    grab->LeaveObject();
    EXPECT_FALSE(smoke->isPlaying());
    EXPECT_TRUE(log->Contains("Smoke stopped"));
    EXPECT_FALSE(log->Contains("Smoke is null"));
    grab->LeaveObject();  // nothing held: nothing happens
    // The second leave must not log again, so the count is exact.
    EXPECT_EQ(log->Count(engine::LogType::Log, "Smoke stopped"), 1);
}

TEST_F(GrabMobileTest, AMeshColliderIsOffWhileHeldAndACigaretteWithoutSmokeSaysSo) {
    GameObject* statue = GameObject::Create("Statue");
    statue->SetTag("Cigarette");
    statue->transform().SetPosition(walker->transform().position() + Vector3(0, 0.2f, 0.4f));
    auto* mesh = statue->AddComponent<engine::MeshCollider>();
    mesh->SetTriangles({{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}});
    // Set directly instead of waiting for the zone. The statue has neither Pickables nor a
    // rigidbody, so this also shows that the grab works without them.
    grab->nearbyObject = statue;
    grab->GrabObject();
    ASSERT_TRUE(grab->isHolding);
    EXPECT_FALSE(mesh->enabled());
    grab->LeaveObject();
    EXPECT_TRUE(mesh->enabled());
    // The missing smoke is reported but does not keep the object from being released.
    EXPECT_TRUE(log->Contains("Smoke is null"));
    EXPECT_TRUE(log->Contains("Smoke stopped"));
}

}  // namespace
