// What the play screen tells the player about a mission: the offer states the time the mission
// allows; a failed mission says why and offers HOME as well as RESTART; walking up to the carry
// mission's box with the camera as play leaves it offers GRAB, and the grab and throw keys act;
// beacons mark the box and the drop zone and an arrow at the edge points to what is off screen;
// the objective line counts a smash mission's breaks, and throws and breaks are told.
#include <gtest/gtest.h>

#include "app/GameKeys.h"
#include "gameplay/AimReticle.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/MissionMarkers.h"
#include "gameplay/MissionOfferTime.h"
#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

class MissionGuidanceTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        remoteValues.ConfigureHub(E());
        E().SetBuildList(scenes::GameBuildList());
        engine::SceneManager::LoadScene("GamePlay");
        Step();
        handler = engine::FindObjectOfType<MissionHandler>();
        ASSERT_NE(handler, nullptr);
    }
    static std::string TextOf(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<engine::Text>()->text() : "(not shown)";
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
    MissionHandler* handler = nullptr;
};

TEST_F(MissionGuidanceTest, TheOfferStatesTheTimeAllowed) {
    // The house's first level: each mission allows 120 s; the second, made 70 s here, says so
    // when it is offered.
    handler->CallMission();
    EXPECT_EQ(TextOf("MissionTimeText"), "TIME ALLOWED 2:00");
    auto* allowed = engine::FindObjectOfType<MissionOfferTime>();
    ASSERT_NE(allowed, nullptr);
    ASSERT_GE(allowed->seconds.size(), 2u);
    allowed->seconds[1] = 70;
    handler->progressionIndex = 1;
    handler->CallMission();
    Step();
    EXPECT_EQ(TextOf("MissionTimeText"), "TIME ALLOWED 1:10");
}

TEST_F(MissionGuidanceTest, AFailedMissionSaysWhyAndOffersHome) {
    handler->CallMission();
    ASSERT_TRUE(engine::EventSystem::ClickByName("AcceptButton"));
    Step();
    ASSERT_TRUE(Missions::instance);
    Missions::instance->timer = 0.01f;
    Step();
    Step();
    ASSERT_NE(GameObject::Find("MissionFailPanel"), nullptr);
    EXPECT_EQ(TextOf("FailReasonText"), "TIME RAN OUT");
    EXPECT_EQ(GameObject::Find("ObjectiveCard"), nullptr) << "the failed mission's line goes with it";
    EXPECT_EQ(GameObject::Find("MissionTargetBeacon"), nullptr);
    ASSERT_TRUE(engine::EventSystem::ClickByName("FailHomeButton"));
    for (int i = 0; i < 300 && engine::SceneManager::GetActiveScene()->name() != "_main_menu"; ++i) Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_FALSE(engine::Time::IsFrozen());
}

TEST_F(MissionGuidanceTest, WalkingUpToTheBoxOffersGrabAndTheKeysAct) {
    handler->CallMission();
    ASSERT_TRUE(engine::EventSystem::ClickByName("AcceptButton"));
    Step();
    ASSERT_TRUE(Missions::instance);
    GameObject* box = GameObject::Find("MissionItem");
    ASSERT_NE(box, nullptr);
    PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get();
    ASSERT_NE(grab, nullptr);
    // The mission puts the player at its spawn point facing the box, 2 m away; the follow camera
    // is left as play starts it, and the player steps back a little to bring the box under the
    // aim mark, as a player would.
    auto* input = GameObject::Find("Player")->GetComponent<engine::CharacterInput>();
    auto* reticle = engine::FindObjectOfType<AimReticle>();
    ASSERT_NE(reticle, nullptr);
    EXPECT_FALSE(reticle->onTargetNow());
    for (int i = 0; i < 120 && !GameObject::Find("GrabButton"); ++i) {
        input->SetMoveInput({0, -0.3f});
        Step();
    }
    input->SetMoveInput({0, 0});
    Step();
    GameObject* grabButton = GameObject::Find("GrabButton");
    ASSERT_NE(grabButton, nullptr) << "no GRAB prompt near the box";
    EXPECT_EQ(grab->detectedObject.get(), box);
    EXPECT_TRUE(reticle->onTargetNow()) << "the aim mark shows the box is in reach";
    ASSERT_EQ(app::PressGameKey(*app::FindGameKey("G")), "GrabButton");
    Step();
    EXPECT_TRUE(grab->isHolding);
    ASSERT_NE(GameObject::Find("ThrowButton"), nullptr) << "no THROW prompt while the box is held";
    ASSERT_EQ(app::PressGameKey(*app::FindGameKey("T")), "ThrowButton");
    Advance(1.2);
    EXPECT_FALSE(grab->isHolding) << "the throw key did not throw";
}

TEST_F(MissionGuidanceTest, BeaconsMarkTheBoxAndTheDropZoneAndTheArrowPointsOffScreen) {
    auto* markers = engine::FindObjectOfType<MissionMarkers>();
    ASSERT_NE(markers, nullptr);
    auto shown = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    };
    EXPECT_FALSE(shown("MissionTargetBeacon")) << "no mission yet";
    handler->CallMission();
    ASSERT_TRUE(engine::EventSystem::ClickByName("AcceptButton"));
    Advance(0.3);
    GameObject* box = GameObject::Find("MissionItem");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(shown("MissionTargetBeacon"));
    ASSERT_TRUE(shown("MissionDropBeacon"));
    EXPECT_EQ(markers->nextTarget(), box);
    const engine::Vector3 over =
        GameObject::Find("MissionTargetBeacon")->transform().position() - box->transform().position();
    EXPECT_NEAR(over.x, 0, 1e-3);
    EXPECT_GT(over.y, 0.6f) << "the beacon stands over the box";
    EXPECT_NEAR((GameObject::Find("MissionDropBeacon")->transform().position() -
                 Missions::instance->secondTargetPoint->transform().position())
                    .magnitude(),
                0, 1e-3);
    // The box lies ahead: on screen, no arrow. Turned round, the arrow points the way, at the
    // screen's edge.
    EXPECT_FALSE(markers->arrowShown());
    auto* follow = engine::FindObjectOfType<engine::FollowCamera>();
    follow->SetOrbit(follow->yaw() + 180, follow->pitch());
    Advance(0.5);
    ASSERT_TRUE(markers->arrowShown());
    auto* arrow = GameObject::Find("MissionArrow")->GetComponent<engine::RectTransform>();
    const engine::Vector2 at = arrow->anchorMin;
    EXPECT_TRUE(std::abs(at.x - markers->arrowMin.x) < 1e-3f || std::abs(at.x - markers->arrowMax.x) < 1e-3f ||
                std::abs(at.y - markers->arrowMin.y) < 1e-3f || std::abs(at.y - markers->arrowMax.y) < 1e-3f)
        << "on the edge of its box: " << at.x << ", " << at.y;
    EXPECT_EQ(GameObject::Find("MissionArrowText")->GetComponent<engine::Text>()->text(), "BOX");

    // In the hand, the box needs no beacon; the drop zone is what comes next.
    PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get();
    grab->heldObject = box;
    grab->Grab();
    Advance(0.2);
    ASSERT_TRUE(grab->isHolding);
    EXPECT_FALSE(shown("MissionTargetBeacon"));
    EXPECT_TRUE(shown("MissionDropBeacon"));
    EXPECT_EQ(markers->nextTarget(), nullptr);
    EXPECT_NEAR((markers->nextPosition() - Missions::instance->secondTargetPoint->transform().position()).magnitude(),
                0, 1e-3);
    EXPECT_EQ(TextOf("ObjectiveText"), "CARRY IT TO THE DROP ZONE");

    // Frozen behind the pause panel: no arrow over it.
    engine::Time::Freeze(&handler->gameObject());
    Step();
    EXPECT_FALSE(markers->arrowShown());
    engine::Time::ReleaseFreeze(&handler->gameObject());
}

TEST_F(MissionGuidanceTest, TheSmashMissionCountsItsBreaksAndEachThrowAndBreakIsTold) {
    handler->progressionIndex = 1;  // the house's smash mission
    handler->CallMission();
    ASSERT_TRUE(engine::EventSystem::ClickByName("AcceptButton"));
    Step();
    ASSERT_TRUE(Missions::instance);
    ASSERT_EQ(Missions::instance->missionType, Missions::MissionType::BreakMissions);
    Step();
    EXPECT_EQ(TextOf("ObjectiveText"), "SMASHED 0 / 3");
    auto* feedback = engine::FindObjectOfType<PlayFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto* markers = engine::FindObjectOfType<MissionMarkers>();
    ASSERT_NE(markers->nextTarget(), nullptr) << "the nearest thing to throw is marked";
    Pickables* thing = markers->nextTarget()->GetComponent<Pickables>();
    ASSERT_NE(thing, nullptr);
    // Thrown, then broken on its first impact.
    thing->MarkAsThrown();
    Step();
    EXPECT_EQ(feedback->throwsSeen(), 1);
    thing->playParticle();
    Step();
    EXPECT_EQ(feedback->breaksSeen(), 1);
    EXPECT_EQ(TextOf("ObjectiveText"), "SMASHED 1 / 3");
    EXPECT_TRUE(feedback->popping()) << "a counted break pops the line";
    GameObject* sparks = GameObject::Find("BreakSparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_NEAR((sparks->transform().position() - thing->transform().position()).magnitude(), 0, 1e-3);
    EXPECT_NE(GameObject::Find("FeedbackFlash"), nullptr) << "the break flashes the view";
    EXPECT_NE(markers->nextTarget(), &thing->gameObject()) << "a broken thing is not marked";
}

}  // namespace
