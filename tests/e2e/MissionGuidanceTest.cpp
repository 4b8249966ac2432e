// What the play screen tells the player about a mission: the offer states the time the mission
// allows; a failed mission says why and offers HOME as well as RESTART.
#include <gtest/gtest.h>

#include "gameplay/MissionHandler.h"
#include "gameplay/MissionOfferTime.h"
#include "gameplay/Missions.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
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
    ASSERT_TRUE(engine::EventSystem::ClickByName("FailHomeButton"));
    for (int i = 0; i < 300 && engine::SceneManager::GetActiveScene()->name() != "_main_menu"; ++i) Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_FALSE(engine::Time::IsFrozen());
}

}  // namespace
