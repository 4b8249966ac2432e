// The world props (television, shield, teleport, route line, self-hiding panel, ad culler,
// pause panel) and the grab's mends for broken and video-locked objects, in the play scene's
// own parts.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "ads/AdCallController.h"
#include "ads/AdObject.h"
#include "gameplay/DisableWithDelay.h"
#include "gameplay/ObjectVisibilityHandler.h"
#include "gameplay/OtherUIManager.h"
#include "gameplay/ShieldCollision.h"
#include "gameplay/TVBreak.h"
#include "gameplay/Teleport.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using BrimCode::AdsManager::AdCallController;
using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

// Builds the props from bare objects, or borrows the play scene's ball, vase, locked object and
// player, and drives them with hand-made contacts, button clicks or plain frames. A test sets up
// state, lets Step or Advance run the frames in which the props react, then reads flags,
// materials, transforms or the log. Breaking links several tests: a thrown ball breaks the
// television, and a broken ball cannot be grabbed until it is back. Freezes of game time belong to
// an owner, which the panel and pause tests rely on.
class WorldPropsTest : public PlaySceneTest {
protected:
    // Each television gets its own material, so a broken texture put on one cannot show on the
    // next.
    TVBreak* MakeTv(const Vector3& at) {
        GameObject* go = GameObject::Create("Television");
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 0.7f, 0.1f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<engine::Material>());
        auto* tv = go->AddComponent<TVBreak>();
        tv->brokenTexture = "TV_Broken";
        return tv;
    }
    // One contact between the two as the physics step reports it, `first` told first.
    static void Contact(engine::Collider* first, engine::Collider* second) {
        // The other party comes first in the report: toFirst names the second collider, toSecond
        // the first. Neither carries a contact point.
        engine::Collision toFirst(second, first, {}, {});
        engine::Collision toSecond(first, second, {}, {});
        // Every behaviour of the first object finishes before the second hears of the contact, so
        // a ball told first is already broken when the television examines it.
        for (auto* mb : first->gameObject().GetComponents<engine::MonoBehaviour>()) mb->SendCollisionEnter(toFirst);
        for (auto* mb : second->gameObject().GetComponents<engine::MonoBehaviour>()) mb->SendCollisionEnter(toSecond);
    }
};

TEST_F(WorldPropsTest, TheTelevisionBreaksForAThrownObjectWhicheverContactComesFirst) {
    AcceptMission(2);  // break the television
    ASSERT_EQ(LiveMission()->missionType, Missions::MissionType::BreakTV);
    for (bool objectFirst : {true, false}) {
        SCOPED_TRACE(objectFirst ? "the object's own break first" : "the television first");
        TVBreak* tv = MakeTv({0, 1, 5});
        Step();
        ball->MarkAsThrown();
        auto* tvCol = tv->GetComponent<engine::Collider>();
        if (objectFirst)
            Contact(ball->col.get(), tvCol);
        else
            Contact(tvCol, ball->col.get());
        EXPECT_TRUE(tv->broken);
        EXPECT_TRUE(ball->isBroken);  // the object broke too, tag unchanged
        EXPECT_FALSE(ball->gameObject().CompareTag("Grabbable"));
        EXPECT_EQ(tv->GetComponent<engine::MeshRenderer>()->material().mainTexture(), "TV_Broken");
        engine::Destroy(&tv->gameObject());
        // The second pass needs a whole ball; without this wait its isBroken check would pass on
        // the break left from the first.
        Advance(11);  // the ball comes back
    }
    // Either outcome means done: the mission has been cleared away, or it is still live but marked
    // delivered.
    EXPECT_TRUE(LiveMission() == nullptr || LiveMission()->delivered);
    EXPECT_TRUE(log->Contains("TV Broken"));
}

TEST_F(WorldPropsTest, TheTelevisionStaysWholeForADroppedObjectAndForALaterTouch) {
    TVBreak* tv = MakeTv({0, 1, 5});
    Step();
    auto* tvCol = tv->GetComponent<engine::Collider>();
    Contact(ball->col.get(), tvCol);  // not thrown
    EXPECT_FALSE(tv->broken);
    ball->MarkAsThrown();
    // The wall uses up the throw, so the ball that touches the television below is broken but no
    // longer counts as thrown.
    Contact(ball->col.get(), engine::GameObject::Find("WallNorth")->GetComponent<engine::Collider>());
    ASSERT_TRUE(ball->isBroken);
    Step();  // a later physics step: the throw is over
    Advance(0.1);
    Contact(tvCol, ball->col.get());
    EXPECT_FALSE(tv->broken);
    // Shows that a touch did reach the television and was turned down, rather than nothing having
    // arrived.
    EXPECT_TRUE(log->Contains("TV hit by: Ball"));
}

TEST_F(WorldPropsTest, ARealThrowAtTheTelevisionBreaksIt) {
    // No contact is sent by hand here: grab, throw and physics must bring the ball to the set. The
    // aim point's height is 1.2 - 1.1 = 0.1.
    TVBreak* tv = MakeTv({0, 1.2f, 5.8f});
    Step();
    AimAndGrab(&ball->gameObject());
    ASSERT_TRUE(rig.grab->isHolding);
    // Aimed low: the throw lifts the object a little.
    AimFrom(rig.hand->transform().position() + Vector3(0, 0.2f, -0.5f),
            tv->transform().position() - Vector3(0, 1.1f, 0));
    Click("ThrowButton");
    EXPECT_TRUE(StepUntil([&] { return tv->broken; }, 4));
}

TEST_F(WorldPropsTest, ABrokenObjectIsNeitherOfferedNorGrabbedUntilItIsBack) {
    ball->MarkAsThrown();
    ball->playParticle();
    ASSERT_TRUE(ball->isBroken);
    AimFrom(ball->transform().position() + Vector3(0, 0.6f, -2), ball->transform().position());
    Step();
    EXPECT_FALSE(Shown(screen.grabButton));
    rig.grab->detectedObject = &ball->gameObject();  // even a stale aim does not grab it
    rig.grab->GrabObject();
    EXPECT_FALSE(rig.grab->isHolding);
    Advance(ball->reverseDelay + 0.1);
    EXPECT_FALSE(ball->isBroken);
    AimAndGrab(&ball->gameObject());
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_EQ(ball->transform().parent(), &rig.hand->transform());
}

TEST_F(WorldPropsTest, TheLockedGrabsRewardGrabsTheObjectAskedFor) {
    AimFrom(locked->transform().position() + Vector3(0, 0.6f, -2), locked->transform().position());
    Step();
    Click("GrabButton");
    // The click grabs nothing yet: it leaves a reward pending, and that reward must remember which
    // object it was for.
    ASSERT_TRUE(AdCallController::HasPendingReward());
    AimFrom(ball->transform().position() + Vector3(0, 0.6f, -2), ball->transform().position());
    Step();  // the aim has moved on to the ball
    ASSERT_EQ(rig.grab->detectedObject.get(), &ball->gameObject());
    // The ball is the detected object by now, so a reward that followed the current aim would pick
    // up the wrong thing.
    AdCallController::ActionVideo(true);
    EXPECT_EQ(rig.grab->heldObject.get(), &locked->gameObject());
    EXPECT_EQ(locked->transform().parent(), &rig.hand->transform());
}

TEST_F(WorldPropsTest, TheLockedGrabsRewardGrabsNothingWhenTheObjectIsGone) {
    AimFrom(locked->transform().position() + Vector3(0, 0.6f, -2), locked->transform().position());
    Step();
    Click("GrabButton");
    // The object goes while its reward is pending, and the ball is then put in the aim to prove
    // that it is not taken instead.
    engine::Destroy(&locked->gameObject());
    AimFrom(ball->transform().position() + Vector3(0, 0.6f, -2), ball->transform().position());
    Step();
    AdCallController::ActionVideo(true);
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_EQ(ball->transform().parent(), nullptr);
}

TEST_F(WorldPropsTest, TheShieldsRippleRunsDownByPhysicsStepsWhateverTheFrameRate) {
    GameObject* go = GameObject::Create("Shield");
    go->transform().SetPosition({0, 1, 5});
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>());
    auto* shield = go->AddComponent<ShieldCollision>();
    shield->collisionTag = {"PickItem"};
    go->AddComponent<engine::BoxCollider>();
    Step();
    engine::ContactPoint cp;
    cp.point = {0.5f, 1, 5};
    engine::Collision hit(vase->col.get(), go->GetComponent<engine::Collider>(), {}, {cp});
    shield->SendCollisionEnter(hit);
    EXPECT_EQ(r->sharedMaterial()->GetFloat("_HitTime"), 500);
    EXPECT_EQ(r->sharedMaterial()->GetVector("_HitPosition").x, 0.5f);
    // Both rates run 25 frames, 0.83 s at 1/30 and 0.21 s at 1/120, and the ripple must end on the
    // 25th in both; a countdown by elapsed time could not. At an even rate 500 falls by 20 a
    // frame, leaving 20 after the 24th.
    for (double dt : {1.0 / 30.0, 1.0 / 120.0}) {
        // In the first pass this hit lands on a ripple still at 500, in the second on one that has
        // run out. Both then last equally long, so a hit restarts the count instead of adding to
        // it.
        shield->SendCollisionEnter(hit);
        for (int i = 0; i < 24; ++i) Step(dt);
        EXPECT_GT(shield->_hitTime, 0) << dt;
        Step(dt);
        EXPECT_EQ(shield->_hitTime, 0) << dt;
        EXPECT_EQ(r->sharedMaterial()->GetFloat("_HitTime"), 0);
    }
    engine::Collision other(ball->col.get(), go->GetComponent<engine::Collider>(), {}, {cp});  // untagged
    shield->SendCollisionEnter(other);
    EXPECT_EQ(shield->_hitTime, 0);
}

TEST_F(WorldPropsTest, TheTeleportMovesOnlyThePlayer) {
    GameObject* pad = GameObject::Create("Pad");
    pad->transform().SetPosition({-4, 0, -4});
    auto* box = pad->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({1.5f, 2, 1.5f});
    GameObject* target = GameObject::Create("PadTarget");
    target->transform().SetPosition({4, 0, 4});
    pad->AddComponent<Teleport>()->teleportPoint = target;
    Step();
    // The vase tries the pad while the player is elsewhere. The target is about 11.3 away, so
    // ending within 1 of the pad means it was not teleported.
    vase->transform().SetPosition({-4, 0.5f, -4});
    Advance(0.2);
    EXPECT_LT((vase->transform().position() - Vector3(-4, 0, -4)).magnitude(), 1.0f);
    rig.player->transform().SetPosition({-4, 0, -4});
    Advance(0.2);
    EXPECT_LT((rig.player->transform().position() - Vector3(4, 0, 4)).magnitude(), 0.5f);
    EXPECT_TRUE(log->Contains("Player enter"));
}

TEST_F(WorldPropsTest, TheRouteLineFollowsTheMeshOrShowsNothing) {
    rig.pathDrawer->SetActive(true);
    auto* path = rig.pathDrawer->GetComponent<PathDrawer>();
    auto* line = rig.pathDrawer->GetComponent<engine::LineRenderer>();
    path->startPoint = rig.player;
    GameObject* target = GameObject::Create("RouteTarget");
    target->transform().SetPosition({4, 0, 4});
    path->SetTarget(target);
    Advance(0.25);
    ASSERT_EQ(line->positionCount(), 2);  // straight
    EXPECT_NEAR(line->GetPosition(1).y, 0.2f, 1e-4f);
    EXPECT_TRUE(line->enabled());
    path->isUsingNavmesh = true;
    ASSERT_TRUE(engine::NavMesh::Rebuild());
    Advance(0.25);
    // A route over the mesh may bend, so the number of points is left open and the last point is
    // what gets checked.
    ASSERT_GE(line->positionCount(), 2);
    EXPECT_NEAR((line->GetPosition(line->positionCount() - 1) - Vector3(4, 0.2f, 4)).magnitude(), 0, 0.3f);
    target->transform().SetPosition({40, 0, 40});  // off the mesh
    Advance(0.25);
    EXPECT_EQ(line->positionCount(), 0);
    // Read while the line has no points, so the check below also shows that scrolling needs no
    // route.
    const float offset = path->lineMat->mainTextureOffset().x;
    Step();
    EXPECT_LT(path->lineMat->mainTextureOffset().x, offset);  // the texture scrolls
    path->targetPoint.reset();
    Step();
    EXPECT_FALSE(line->enabled());
}

TEST_F(WorldPropsTest, TheSelfHidingPanelWaitsOutAPause) {
    GameObject* panel = GameObject::Create("Note");
    panel->SetActive(false);
    auto* d = panel->AddComponent<DisableWithDelay>();
    int shown = 0, hidden = 0;
    d->onShow.AddListener([&] { ++shown; });
    d->onHide.AddListener([&] { ++hidden; });
    // The player merely serves as the owner of this freeze; the release below has to name the same
    // object.
    engine::Time::Freeze(rig.player);
    d->ShowAgain();
    Advance(5);
    EXPECT_TRUE(panel->activeSelf());  // game time stands still
    engine::Time::ReleaseFreeze(rig.player);
    // The 5 frozen seconds count for nothing: 1.9 s after the release falls just short of the
    // delay and 2.1 s just past it, which puts it near 2 s.
    Advance(1.9);
    EXPECT_TRUE(panel->activeSelf());
    Advance(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    // A manual hide cancels the pending one: shown again, it gets its full delay.
    d->ShowAgain();
    Advance(1);
    d->ManualHide();
    d->ShowAgain();
    // This is 2.5 s after the earlier show, so a hide left over from it would have struck about 1
    // s into this showing.
    Advance(1.5);
    EXPECT_TRUE(panel->activeSelf());
    // The normal hide is still about 0.5 s away, so being hidden 0.3 s later proves that the
    // custom delay took over.
    d->HideWithCustomDelay(0.2f);
    Advance(0.3);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(WorldPropsTest, TheCullerShowsAndHidesPlacementsByDistanceAndView) {
    // viewLimit adds a view check to the distance check, and limitedFov picks the narrower view.
    // An object at (40, 0, 50) is about 39 degrees off the camera's axis: outside the narrow view,
    // inside the wide one. Depths of 99 and 101 straddle the range limit.
    struct Case {
        bool viewLimit;
        bool limitedFov;
        Vector3 at;
        bool shown;
    };
    // The camera looks along +z from the origin in every case.
    const Case cases[] = {
        {false, true, {0, 0, 99}, true},   {false, true, {0, 0, -99}, true}, {false, true, {0, 0, 101}, false},
        {true, true, {0, 0, 50}, true},    {true, true, {40, 0, 50}, false}, {true, false, {40, 0, 50}, true},
        {true, false, {0, 0, -50}, false}, {true, true, {0, 0, 101}, false},
    };
    rig.follow->SetEnabled(false);
    rig.camera->transform().SetPosition({0, 0, 0});
    rig.camera->transform().LookAt({0, 0, 10});
    for (const Case& c : cases) {
        GameObject* host = GameObject::Create("Culler");
        auto* v = host->AddComponent<ObjectVisibilityHandler>();
        v->isCamViewLimit = c.viewLimit;
        v->useLimitedFOV = c.limitedFov;
        GameObject* ad = GameObject::Create("Placement");
        ad->transform().SetPosition(c.at);
        // The placement starts in the opposite state, so a culler that did nothing would fail
        // every case.
        ad->SetActive(!c.shown);
        v->objects.emplace_back(ad);
        Step();
        EXPECT_EQ(ad->activeSelf(), c.shown) << c.at.x << "," << c.at.z << " limit " << c.viewLimit;
        engine::Destroy(host);
        engine::Destroy(ad);
        Step();
    }
}

TEST_F(WorldPropsTest, TheCullerLeavesInWorldAdPlacementsToTheirOwnManager) {
    rig.follow->SetEnabled(false);
    rig.camera->transform().SetPosition({0, 0, 0});
    GameObject* host = GameObject::Create("Culler");
    auto* v = host->AddComponent<ObjectVisibilityHandler>();
    GameObject* board = GameObject::Create("Board");
    GameObject* placement = GameObject::Create("Placement");
    placement->AddComponent<AdObject>();
    for (GameObject* g : {board, placement}) {
        g->transform().SetPosition({0, 0, 500});  // out of range: the culler would hide it
        v->objects.emplace_back(g);
    }
    Step();
    // The list shrinks from two to one because the culler drops the object with an AdObject. Both
    // stand at 500, so it is the component, not the position, that keeps the placement visible.
    ASSERT_EQ(v->objects.size(), 1u);
    EXPECT_FALSE(board->activeSelf());
    EXPECT_TRUE(placement->activeSelf()) << "not switched by this culler";
    EXPECT_TRUE(log->Contains("ObjectVisibilityHandler: Placement is an AdObject placement"));
}

TEST_F(WorldPropsTest, ResumeReleasesOnlyThePausesOwnFreeze) {
    // The mission offer freezes the game; pausing and resuming on top of it leaves it frozen.
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, handler->missionCallDelay + 1.0));
    // This freeze is the mission offer's, so it has to outlast Resume and end with Accept.
    ASSERT_TRUE(engine::Time::IsFrozen());
    Click("PauseButton");
    EXPECT_TRUE(Shown(screen.pausePanel));
    Click("ResumeButton");
    EXPECT_FALSE(Shown(screen.pausePanel));
    EXPECT_TRUE(engine::Time::IsFrozen());
    Click("AcceptButton");
    EXPECT_FALSE(engine::Time::IsFrozen());
    Click("PauseButton");
    EXPECT_TRUE(engine::Time::IsFrozen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Click("ResumeButton");
    EXPECT_FALSE(engine::Time::IsFrozen());
    // One sound per press: Pause, Resume, Accept, Pause, Resume.
    EXPECT_EQ(sfx->PlayCount("Click"), 5);
}

}  // namespace
