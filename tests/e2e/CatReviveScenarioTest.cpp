// The play scene (the house) as a player reaches it: the player walks towards the cat in its area, is chased and bitten
// to death, watches a video from the wasted panel, lives again standing where they fell, and
// plays on (the revive writes "CatAI: the player lives again where they fell"). The menus and the play scene run
// through the scenario runner; the video's reward is driven through the facade's rewarded-video contract, as the ad
// tests drive it.
#include <gtest/gtest.h>

#include "ads/AdCallController.h"
#include "app/ScenarioRunner.h"
#include "gameplay/CatAI.h"
#include "gameplay/OldManAI.h"
#include "platform/character/HealthController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using BrimCode::AdsManager::AdCallController;

namespace {

class CatReviveScenarioTest : public testing_support::EngineTest {};

TEST_F(CatReviveScenarioTest, ChasedBittenRevivedForAVideoAndPlaysOn) {
    E().SetBuildList(scenes::GameBuildList());
    testing_support::ConfigFolderRemoteValues remoteValues;
    remoteValues.ConfigureHub(E());
    app::ScenarioRunner runner;
    auto run = [&](const std::string& steps) {
        const app::ScenarioResult r = runner.RunText(R"({"steps": [)" + steps + "]}", E());
        EXPECT_TRUE(r.ok()) << (r.notes.empty() ? "" : r.notes.front());
    };
    const app::ScenarioResult boot = runner.RunText(R"({"scene": "_splash", "steps": [
        {"wait": 3.5}, {"click": "PlayButton"}, {"click": "SelectVehicleButton"}, {"click": "Mode0Button"},
        {"click": "Level1Button"}, {"wait": 6.0}, {"expect": {"scene": "GamePlay"}},
        {"expect": {"object": "WastedPanel", "active": false}}]})",
                                                    E());
    ASSERT_TRUE(boot.ok()) << (boot.notes.empty() ? "" : boot.notes.front());
    engine::GameObject* player = engine::GameObject::Find("Player");
    ASSERT_TRUE(player);
    auto* health = player->GetComponent<engine::HealthController>();
    ASSERT_TRUE(health && CatAI::Instance);
    // The old man wanders the hall: a kick would throw the player out of the cat's corner.
    auto* man = engine::FindObjectOfType<OldManAI>();
    ASSERT_TRUE(man);
    man->gameObject().SetActive(false);

    // Towards the cat's corner; it notices, chases and bites until the player dies.
    run(R"({"move": [-0.9, 0.45]}, {"wait": 2.5}, {"move": [0, 0]}, {"wait": 8.0},
           {"expect": {"object": "WastedPanel", "active": true}})");
    EXPECT_TRUE(health->isDead());
    EXPECT_LT(health->currentHealth(), 0.5f);
    const engine::Vector3 fell = player->transform().position();
    EXPECT_NEAR(fell.y, 0, 0.05f) << "the body lies on the floor";

    // The video: asked for from the wasted panel, its reward reported by the network.
    run(R"({"click": "WastedContinueButton"},
           {"expect": {"trace": "analytics", "field": "name", "equals": "ad_call_video"}})");
    ASSERT_TRUE(AdCallController::HasPendingReward());
    AdCallController::ActionVideo(true);
    EXPECT_FALSE(health->isDead());
    EXPECT_TRUE(player->GetComponent<engine::Collider>()->enabled());
    run(R"({"expect": {"object": "WastedPanel", "active": false}})");
    engine::Time::SetTimeScale(1);  // as the ad's close does
    Advance(1.0);
    EXPECT_NEAR(player->transform().position().y, 0, 0.05f) << "standing on the floor";

    // Plays on: walks away from the cat.
    const engine::Vector3 before = player->transform().position();
    run(R"({"move": [-0.7, -0.7]}, {"wait": 1.0}, {"move": [0, 0]})");
    engine::Vector3 moved = player->transform().position() - before;
    moved.y = 0;
    EXPECT_GT(moved.magnitude(), 1.0f) << "the controls are back";
    EXPECT_NEAR(player->transform().position().y, 0, 0.05f);
}

}  // namespace
