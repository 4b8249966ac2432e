// The mission cycle on the manual clock: offers, accept, countdown, objectives, complete, fail
// and restart, and the ordered pass that turns random.
#include <gtest/gtest.h>

#include <set>

#include "PlaySceneTest.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

// Adds nothing to PlaySceneTest; it only groups the tests. Missions arrive in two ways: by waiting
// for the timed offer and clicking Accept, or through AcceptMission with an index when the offer
// is not under test. Here 0 is the carry mission, 1 the break mission and 2 the television.
class MissionFlowTest : public PlaySceneTest {};

// Hello world: wait for the offer, accept the carry mission, carry the object into the zone.
TEST_F(MissionFlowTest, CarryMissionFromOfferToCompletion) {
    // The offer comes after 20 s; the limit of 21 leaves room without hiding a much later one.
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
    EXPECT_EQ(screen.missionText->text(), kCarryText);
    Click("AcceptButton");
    Step();
    Missions* m = LiveMission();
    ASSERT_NE(m, nullptr);
    engine::Transform* found = m->gameObject().transform().Find("MissionItem");
    ASSERT_NE(found, nullptr);
    GameObject* item = &found->gameObject();
    AimAndGrab(item);
    EXPECT_TRUE(m->objectPicked);
    EXPECT_TRUE(Shown(rig.pathDrawer));
    Click("LeaveButton");
    // Placed above the zone so that it falls in, which makes physics report the entry.
    item->transform().SetPosition(carry.dropPoint + Vector3(0, 0.4f, 0));  // dropped over the box
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.completePanel); }, 3));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Click("ContinueButton");
    EXPECT_EQ(handler->progressionIndex, 1);
}

TEST_F(MissionFlowTest, OfferComesAfterTwentySecondsOfGameTimeAndNotWhilePaused) {
    // Already 0.5 s of game time behind us; pause for a minute of real time at 10 s.
    Advance(9.5);
    engine::Time::SetTimeScale(0);
    // A minute of real time at time scale 0 must add nothing to the delay, which stands at 10 s.
    Advance(60);
    EXPECT_FALSE(Shown(screen.missionPopup));
    engine::Time::SetTimeScale(1);
    // 10 + 9.9 = 19.9 s is still too early; the 0.2 s that follow bring it to 20.1.
    Advance(9.9);
    EXPECT_FALSE(Shown(screen.missionPopup));
    Advance(0.2);
    EXPECT_TRUE(Shown(screen.missionPopup));
    EXPECT_EQ(screen.missionText->text(), kCarryText);
    EXPECT_EQ(handler->currentMissionIndex, 0);
    // The offer stops game time, so accepting or declining has to start it again.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(MissionFlowTest, DeclineOffersTheSameMissionAgainAfterTheDelay) {
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
    Click("DeclineButton");
    EXPECT_FALSE(Shown(screen.missionPopup));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(sfx->PlayCount("Click"), 1);
    // The delay starts anew at the decline, so it is bracketed from there: nothing at 19.9 s, the
    // offer at 20.1 s.
    Advance(19.9);
    EXPECT_FALSE(Shown(screen.missionPopup));
    Advance(0.2);
    EXPECT_TRUE(Shown(screen.missionPopup));
    EXPECT_EQ(screen.missionText->text(), kCarryText);
    EXPECT_EQ(handler->progressionIndex, 0);
}

TEST_F(MissionFlowTest, AcceptWhileDrivingStartsOnFootAtTheSpawnPoint) {
    // Only the flag is set; no car is entered. Accepting must clear it.
    vehicles->insideCar = true;
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
    Click("AcceptButton");
    EXPECT_FALSE(vehicles->insideCar);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(log->Contains(std::string("Mission Started: ") + kCarryText));
    EXPECT_FALSE(CatAI::Instance->missionStarted);  // the mission starts with its first frame
    Step();
    EXPECT_TRUE(CatAI::Instance->missionStarted);
    const Vector3 p = rig.player->transform().position();
    // Only x and z are compared, as the height depends on how the player settles on the floor.
    EXPECT_NEAR(p.x, carry.spawnPoint.x, 0.05f);
    EXPECT_NEAR(p.z, carry.spawnPoint.z, 0.05f);
    EXPECT_TRUE(Shown(screen.timerBG));
    EXPECT_TRUE(Shown(screen.hintButton));  // a carry mission offers the hint
}

TEST_F(MissionFlowTest, AcceptingAnotherMissionDestroysTheOlderOne) {
    AcceptMission(1);
    // A Ref reads as empty once its object is destroyed, which a plain pointer could not show. The
    // tests use it wherever a mission or item is expected to disappear.
    engine::Ref<Missions> first = LiveMission();
    ASSERT_TRUE(first);
    // Brings up an offer at once, without the 20-s wait.
    handler->CallMission();
    Click("AcceptButton");
    Step();
    EXPECT_FALSE(first);
    ASSERT_NE(LiveMission(), nullptr);
    EXPECT_EQ(handler->activeMission.get(), &LiveMission()->gameObject());
    EXPECT_EQ(engine::FindObjectsOfType<Missions>().size(), 1u);
    // The removal of the older mission must not clear the flag that the newer one has set.
    EXPECT_TRUE(CatAI::Instance->missionStarted);
}

TEST_F(MissionFlowTest, CountdownLabelReadsWholeMinutesAndSeconds) {
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
    Click("AcceptButton");
    // 119.75 s are left and fractions are cut off, so the label reads 01:59, not 02:00.
    Step(0.25);  // first frame of the mission: 119.75 s left
    EXPECT_EQ(screen.timerText->text(), "01:59");
    // 237 steps of 0.25 s are 59.25 s, and 119.75 - 59.25 = 60.5. Quarters add up without rounding
    // error.
    for (int i = 0; i < 237; ++i) Step(0.25);  // 60.5 s left
    EXPECT_FLOAT_EQ(LiveMission()->timer, 60.5f);
    EXPECT_EQ(screen.timerText->text(), "01:00");
    for (int i = 0; i < 4; ++i) Step(0.25);  // 59.5 s left
    EXPECT_EQ(screen.timerText->text(), "00:59");
}

// Seconds are always rounded down, so 0.4 already reads as zero, and a time below zero is held at
// 00:00 instead of showing a minus sign.
TEST_F(MissionFlowTest, CountdownLabelFormatting) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{120, "02:00"},  {119.99f, "01:59"}, {60, "01:00"},     {59.99f, "00:59"}, {9.5f, "00:09"},
                 {0.4f, "00:00"}, {0, "00:00"},       {-0.01f, "00:00"}, {600, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(Missions::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(MissionFlowTest, DeliveryCompletesOneSecondAfterTheObjectLiesInTheZone) {
    AcceptMission(0);
    Missions* m = LiveMission();
    GameObject& item = m->gameObject().transform().Find("MissionItem")->gameObject();
    AimAndGrab(&item);
    Click("LeaveButton");
    item.transform().SetPosition(carry.dropPoint + Vector3(0, 0.4f, 0));
    // The first physics step inside the zone puts the object on the drop point.
    ASSERT_TRUE(StepUntil([&] { return (item.transform().position() - carry.dropPoint).magnitude() < 1e-4f; }, 2));
    const double placedAt = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.completePanel); }, 3));
    // One second counted from the placement, with a tolerance of two frames at 60 per second.
    EXPECT_NEAR(engine::Time::time() - placedAt, 1.0, 2.0 / 60.0);
    EXPECT_FALSE(CatAI::Instance->missionStarted);
    // Destruction takes effect with the next frame, so the step has to come before the checks.
    Step();  // the completed mission and its delivered object are gone
    EXPECT_EQ(LiveMission(), nullptr);
    EXPECT_EQ(GameObject::Find("MissionItem"), nullptr);
}

TEST_F(MissionFlowTest, ObjectWithoutTheRequiredTagIsNotPickedNorDelivered) {
    AcceptMission(0);
    Missions* m = LiveMission();
    AimAndGrab(&ball->gameObject());
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_FALSE(m->objectPicked);
    EXPECT_FALSE(Shown(rig.pathDrawer));
    Click("LeaveButton");
    // Laid directly on the drop point, so the position is right and only the tag can prevent
    // delivery. The 3 s that follow are well beyond the one-second delivery delay.
    ball->transform().SetPosition(carry.dropPoint);
    Advance(3);
    EXPECT_FALSE(m->delivered);
    EXPECT_FALSE(Shown(screen.completePanel));
}

TEST_F(MissionFlowTest, BreakMissionCompletesOnItsThirdBreakOnly) {
    AcceptMission(1);
    engine::Ref<Missions> m = LiveMission();
    // Three throws against the north wall, one of them breakable.
    for (Pickables* p : {ball, plate, vase}) {
        AimAndGrab(&p->gameObject());
        ASSERT_TRUE(rig.grab->isHolding) << p->gameObject().name();
        // Aims from just behind the hand at the north wall, since the throw follows the camera's
        // view.
        AimFrom(rig.hand->transform().position() + Vector3(0, 0.2f, -0.5f), {0, 1.5f, 6});
        Click("ThrowButton");
        // A release makes meshParent visible again, so an empty hand together with a hidden
        // meshParent means that the object has broken.
        ASSERT_TRUE(StepUntil([&] { return !rig.grab->isHolding && !p->meshParent->enabled(); }, 3))
            << p->gameObject().name();
        // The vase is the third and last; after the first two the mission must still be open.
        if (p != vase) {
            ASSERT_TRUE(m);
            EXPECT_FALSE(m->delivered);
            EXPECT_FALSE(Shown(screen.completePanel));
        }
    }
    // The third break completed the mission within its frame.
    EXPECT_TRUE(log->Contains("Object Broken: 3"));
    // A fourth count would mean that one object had been counted twice.
    EXPECT_FALSE(log->Contains("Object Broken: 4"));
    EXPECT_TRUE(Shown(screen.completePanel));
    EXPECT_FALSE(m);
}

TEST_F(MissionFlowTest, BreaksAndTelevisionCountOnlyForTheirOwnKind) {
    AcceptMission(0);  // carry
    Missions* m = LiveMission();
    // The breaks are reported directly, so no object has to be thrown to test how each kind of
    // mission counts.
    m->RegisterBreak();
    m->RegisterTVBreak();
    Step();
    EXPECT_EQ(m->breakCount, 0);
    EXPECT_FALSE(m->delivered);
    AcceptMission(1);  // break
    // Accepting a mission destroys the one before, so the pointer has to be fetched again each
    // time.
    m = LiveMission();
    m->RegisterTVBreak();
    Step();
    EXPECT_FALSE(m->delivered);
    AcceptMission(2);  // television
    m = LiveMission();
    m->RegisterBreak();
    EXPECT_EQ(m->breakCount, 0);
    m->RegisterTVBreak();
    Step();
    EXPECT_TRUE(Shown(screen.completePanel));
}

TEST_F(MissionFlowTest, FailAndRestartOffersTheSameMissionWithTheFailedObjectsGone) {
    AcceptMission(0);
    engine::Ref<Missions> m = LiveMission();
    engine::Ref<GameObject> item = &m->gameObject().transform().Find("MissionItem")->gameObject();
    // Picked up once and then left, so the mission knows its object but the hand is empty when
    // time runs out. The case of failing while carrying has its own test below.
    AimAndGrab(item.get());
    ASSERT_EQ(m->pickedObject.get(), item.get());
    Click("LeaveButton");
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.failPanel); }, 121));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(CatAI::Instance->missionStarted);
    EXPECT_EQ(screen.timerText->text(), "00:00");
    // Game time stands still on the panel, so only real time passes here; the mission must stay
    // until the restart.
    Advance(1);  // the failed mission waits on the panel
    EXPECT_TRUE(m);
    Click("RestartButton");
    EXPECT_FALSE(Shown(screen.failPanel));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Step();
    EXPECT_FALSE(m);
    EXPECT_FALSE(item);
    ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
    EXPECT_EQ(screen.missionText->text(), kCarryText);
    // A failed mission does not move the progression on, which is why the same text is offered
    // again.
    EXPECT_EQ(handler->progressionIndex, 0);
}

// Each way a mission object goes while the player carries its object destroys that object in
// the hand; the player must be able to aim and grab again afterwards.
enum class MissionRemoval { FailThenRestart, AcceptAnother };

// The test body runs once for each way of removal, and the checks afterwards are the same for
// both.
class MissionRemovedWhileCarryingTest : public PlaySceneTest, public testing::WithParamInterface<MissionRemoval> {};

TEST_P(MissionRemovedWhileCarryingTest, EmptiesTheHand) {
    AcceptMission(0);
    Missions* m = LiveMission();
    ASSERT_NE(m, nullptr);
    // Shortened so that the failing case ends within the 4 s allowed below.
    m->timer = 3;
    engine::Ref<GameObject> item = &m->gameObject().transform().Find("MissionItem")->gameObject();
    AimAndGrab(item.get());
    ASSERT_TRUE(rig.grab->isHolding);
    if (GetParam() == MissionRemoval::FailThenRestart) {
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.failPanel); }, 4));
        Click("RestartButton");
    } else {
        // The other way: a new offer is accepted while the first mission's object is still in the
        // hand.
        handler->CallMission();
        Click("AcceptButton");
    }
    Step();
    ASSERT_FALSE(item);
    // The first step destroys the object; the second gives the grab component a frame in which to
    // find its reference empty and clear the hand.
    Step();
    EXPECT_FALSE(rig.grab->isHolding);
    EXPECT_FALSE(Shown(screen.leaveButton));
    EXPECT_FALSE(Shown(screen.throwButton));
    // A full new grab shows that no leftover state blocks the aim ray.
    AimAndGrab(&vase->gameObject());
    EXPECT_TRUE(rig.grab->isHolding);
    EXPECT_EQ(rig.grab->heldObject.get(), &vase->gameObject());
}

INSTANTIATE_TEST_SUITE_P(MissionFlow, MissionRemovedWhileCarryingTest,
                         testing::Values(MissionRemoval::FailThenRestart, MissionRemoval::AcceptAnother),
                         [](const testing::TestParamInfo<MissionRemoval>& param) {
                             // Gives the test cases readable names in place of the index, such as
                             // EmptiesTheHand/FailThenRestart.
                             return param.param == MissionRemoval::FailThenRestart ? "FailThenRestart"
                                                                                   : "AcceptAnother";
                         });

TEST_F(MissionFlowTest, OrderedPassTurnsRandomAfterTheLastCompletion) {
    // Marks the live mission as delivered instead of playing it, so many rounds stay short. The
    // step lets the mission see the flag and complete.
    auto completeLive = [&] {
        LiveMission()->delivered = true;
        Step();
        ASSERT_TRUE(Shown(screen.completePanel));
        Click("ContinueButton");
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21));
        // In the first pass the missions come strictly in order: 0, 1, 2.
        EXPECT_EQ(handler->currentMissionIndex, i);
        Click("AcceptButton");
        Step();
        completeLive();
    }
    EXPECT_TRUE(handler->allSequentialDone);
    EXPECT_EQ(handler->progressionIndex, 3);
    std::set<int> offered;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, 21)) << round << log->Dump();
        offered.insert(handler->currentMissionIndex);
        Click("AcceptButton");
        Step();
        completeLive();
        // Random completions no longer move the index; it stays at 3, the number of missions.
        EXPECT_EQ(handler->progressionIndex, 3);
        EXPECT_TRUE(handler->allSequentialDone);
    }
    // Twelve rounds make the check dependable: if the three missions were equally likely, the same
    // one would come every time in only about 1 of 177,000 runs.
    EXPECT_GE(offered.size(), 2u);
}

TEST_F(MissionFlowTest, EmptyOrMismatchedListsOfferNothing) {
    ExpectLog(engine::LogType::Error, "no mission is offered");
    handler->missionTexts.clear();
    // Long enough for the 20-s offer to come due. Game time must keep running, since a pause
    // without a popup would leave the player with no button to end it.
    Advance(30);
    EXPECT_FALSE(Shown(screen.missionPopup));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // One text for several missions: no longer empty, but the lists still differ in length.
    handler->missionTexts = {kCarryText};
    handler->CallMission();
    EXPECT_FALSE(Shown(screen.missionPopup));
    // Both the timed offer and the direct call were refused, yet the error is logged only once.
    EXPECT_EQ(log->Count(engine::LogType::Error, "no mission is offered"), 1);
}

TEST_F(MissionFlowTest, HintShowsTheRouteToTheObjectForFiveSeconds) {
    AcceptMission(0);
    Missions* m = LiveMission();
    m->HintButton();
    EXPECT_TRUE(Shown(rig.pathDrawer));
    EXPECT_EQ(PathDrawer::instance->targetPoint.get(), m->firstTargetPoint.get());
    Advance(3);
    m->HintButton();  // a second hint gets its own five seconds
    // 7.9 s after the first hint, whose own five seconds ended at 5 s. The second hint, given at 3
    // s, lasts until 8 s, so the older one must not hide the route early; at 8.1 s it is gone.
    Advance(4.9);
    EXPECT_TRUE(Shown(rig.pathDrawer));
    Advance(0.2);
    EXPECT_FALSE(Shown(rig.pathDrawer));
}

TEST_F(MissionFlowTest, MissingHandlerOrSpawnPointIsSkipped) {
    scenes::MissionSetup lone = tv;
    lone.timer = 1;
    // Created directly, so the mission starts without an offer and without the handler.
    GameObject* go = engine::Instantiate(scenes::MissionPrefab(lone));
    go->GetComponent<Missions>()->SpawnPoint.reset();
    // Inactive, so the mission has to end without a handler to report to.
    handler->gameObject().SetActive(false);
    const Vector3 before = rig.player->transform().position();
    Advance(1.5);
    // Without a spawn point the player is not moved; the tolerance only allows for settling.
    EXPECT_NEAR((rig.player->transform().position() - before).magnitude(), 0.0f, 0.05f);
    EXPECT_FALSE(CatAI::Instance->missionStarted);  // the countdown still ended the mission
}

}  // namespace
