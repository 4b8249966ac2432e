// The meeting points of the play scene: handles that follow the component that woke last and
// read empty once it is gone, reports that find no mission, and the reward contract.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "ads/AdCallController.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using BrimCode::AdsManager::AdCallController;
using engine::GameObject;
using gameplay_test::PlaySceneTest;

namespace {

// The facade fetches remote values when it starts; they are served here as the game serves them.
class SceneLinksTest : public testing_support::EngineTest {
protected:
    SceneLinksTest() { remoteValues.ConfigureHub(E()); }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

// No construction scope surrounds these objects, so each component wakes as it is added and the
// handles can be checked without running a frame.
TEST_F(SceneLinksTest, HandlesFollowTheComponentThatWokeLastAndReadEmptyOnceItIsGone) {
    auto* first = GameObject::Create("Cat1")->AddComponent<CatAI>();
    auto* second = GameObject::Create("Cat2")->AddComponent<CatAI>();
    EXPECT_EQ(CatAI::Instance.Get(), second);
    EXPECT_TRUE(first->IsAlive());  // an older one is not destroyed for it
    engine::Destroy(&second->gameObject());
    Step();
    // The handle reads empty and does not fall back to the first cat, though that one is still
    // alive.
    EXPECT_FALSE(CatAI::Instance);

    auto* route = GameObject::Create("Route")->AddComponent<PathDrawer>();
    auto* rig = GameObject::Create("Rig")->AddComponent<CarEnterExitSystem>();
    auto* mission = GameObject::Create("Mission")->AddComponent<Missions>();
    EXPECT_EQ(PathDrawer::instance.Get(), route);
    EXPECT_EQ(CarEnterExitSystem::instance.Get(), rig);
    EXPECT_EQ(Missions::instance.Get(), mission);
    EXPECT_FALSE(route->targetPoint);
    EXPECT_FALSE(rig->insideCar);
    // The flag is set by hand with no car entered, so ExitCar has to cope with having no car to
    // leave.
    rig->insideCar = true;
    rig->ExitCar();
    EXPECT_FALSE(rig->insideCar);
    rig->ExitCar();  // already on foot
    EXPECT_FALSE(rig->insideCar);
}

TEST_F(SceneLinksTest, RewardedVideoClosedBeforeTheRewardNeverRunsItsAction) {
    int runs = 0;
    AdCallController::ShowRewardedVideo([&] { ++runs; });
    // Closing without a reward drops the waiting action, so the reward reported on the next line
    // finds nothing to run.
    AdCallController::ActionVideo(false);
    AdCallController::ActionVideo(true);
    // Three seconds give a delayed action time to show itself before the count is checked.
    Advance(3);
    EXPECT_EQ(runs, 0);
    AdCallController::ShowRewardedVideo([&] { ++runs; });
    AdCallController::ActionVideo(true);
    // No frame runs after the reward, so the action must have run inside ActionVideo. The count of
    // 1 also shows that the dropped action did not come along with the new one.
    EXPECT_EQ(runs, 1);
}

// Gives these tests the full play scene under a suite name of their own, apart from the bare
// fixture above.
class PlaySceneLinksTest : public PlaySceneTest {};

TEST_F(PlaySceneLinksTest, TheRoomFloorIsOnTheNavigationMesh) {
    ASSERT_TRUE(engine::NavMesh::Rebuild());
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition({2, 0, -2}, hit, 0.5f, engine::NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    engine::NavMeshPath path;
    EXPECT_TRUE(engine::NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, engine::NavMesh::AllAreas, path));
    // The room is 12 m deep about the origin, so its wall stands at z = 6. The point at 7.5 is 1.5
    // m beyond that, and a 0.5 m search cannot reach back to the floor.
    EXPECT_FALSE(engine::NavMesh::SamplePosition({0, 0, 7.5f}, hit, 0.5f, engine::NavMesh::AllAreas));  // outside
}

TEST_F(PlaySceneLinksTest, BeforeTheFirstMissionTheFlagIsDownAndTheWidgetsHidden) {
    ASSERT_TRUE(CatAI::Instance);
    EXPECT_FALSE(CatAI::Instance->missionStarted);
    EXPECT_FALSE(Shown(screen.hintButton));
    EXPECT_FALSE(Shown(screen.timerBG));
    // The handle is empty because the fixture stops about half a second in, before the first
    // offer, and no mission has been accepted.
    EXPECT_EQ(Missions::instance.Get(), nullptr);
}

TEST_F(PlaySceneLinksTest, WithNoMissionObjectGrabsAndBreaksReportToNobody) {
    AimAndGrab(&vase->gameObject());
    ASSERT_TRUE(rig.grab->isHolding);
    EXPECT_FALSE(Shown(rig.pathDrawer));
    Click("LeaveButton");
    ball->transform().SetPosition({0, 1.5f, 4});
    // Only an object marked as thrown breaks on contact; without this call the ball would hit the
    // wall and stay whole.
    ball->MarkAsThrown();
    // From z = 4 the wall is 2 m away, about a quarter of a second at 8 m/s, well inside the 2 s
    // limit below.
    ball->rb->SetVelocity({0, 0, 8});
    ASSERT_TRUE(StepUntil([&] { return !ball->meshParent->enabled(); }, 2));
    // These two log texts stand for a mission taking note of a break or a pick-up, so their
    // absence shows that nobody received the reports.
    EXPECT_FALSE(log->Contains("Object Broken"));
    EXPECT_FALSE(log->Contains("Obj Picked"));
    EXPECT_FALSE(Shown(screen.completePanel));
    EXPECT_EQ(handler->progressionIndex, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 0) << log->Dump();
}

}  // namespace

namespace {

// Uses the plain engine fixture, because the scene here has to come from the scene manager and not
// from the play fixture's own building.
class PlaySceneLoadTest : public testing_support::EngineTest {};

TEST_F(PlaySceneLoadTest, LoadedPlaySceneLinksUpAndOffersItsFirstMission) {
    E().SetBuildList({{"GamePlay", scenes::BuildBareRoomScene}});
    engine::SceneManager::LoadScene("GamePlay");
    Step();
    Step();
    ASSERT_NE(GameObject::Find("GamePlayRoot"), nullptr);
    EXPECT_TRUE(CatAI::Instance);
    EXPECT_TRUE(CarEnterExitSystem::instance);
    EXPECT_TRUE(PathDrawer::instance);
    EXPECT_TRUE(PlayerGrabRaycast::instance);
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({2, 0, -2}, hit, 0.5f, engine::NavMesh::AllAreas));
    // Long enough for the wait before the first offer to run out, so the accept button is there to
    // press.
    Advance(20.5);
    GameObject* popup = GameObject::Find("MissionPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(engine::EventSystem::ClickByName("AcceptButton"));
    Step();
    ASSERT_TRUE(Missions::instance);
    EXPECT_TRUE(CatAI::Instance->missionStarted);
    EXPECT_EQ(log->Count(engine::LogType::Error), 0) << log->Dump();
    EXPECT_EQ(log->Count(engine::LogType::Warning), 0) << log->Dump();
}

}  // namespace
