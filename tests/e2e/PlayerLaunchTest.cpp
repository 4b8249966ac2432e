// The player is never thrown without a cause. Standing idle in any room of the house with the
// characters off, its vertical speed stays small; with the old man about, every launch follows
// one of his kicks, a kick throws the player out of his reach (rather than hopping it on the spot
// to be kicked again), nothing thrown leaves the play area, and each kick and bite shows on
// the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/AIController.h"
#include "gameplay/CatAI.h"
#include "gameplay/HitFeedback.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/OldManAI.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct Place {
    const char* name;
    Vector3 at;
};
// A spot in each room of the shipped house and beside each of its inner doorways.
const Place kPlaces[] = {{"hall", {0, 0, -3}},       {"living room", {-6, 0, -3}},    {"kitchen", {4, 0, -4.5f}},
                         {"bedroom", {4.5f, 0, 2}},  {"bedroom far side", {9, 0, 1}}, {"yard", {0, 0, -12}},
                         {"front door", {0, 0, -5}}, {"living door", {-1.5f, 0, 0}},  {"kitchen door", {8, 0, -1}}};

class PlayerLaunchTest : public testing_support::EngineTest {
protected:
    // The shipped house with no mission offer (an offer freezes the game) and the cat away.
    void Load() {
        remoteValues.ConfigureHub(E());
        E().SetBuildList(scenes::GameBuildList());
        engine::SceneManager::LoadScene("GamePlay");
        Step();
        engine::FindObjectOfType<MissionHandler>()->StopAllCoroutines();
        for (CatAI* cat : engine::FindObjectsOfType<CatAI>()) cat->gameObject().SetActive(false);
        player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        body = player->GetComponent<engine::Rigidbody>();
        man = engine::FindObjectOfType<OldManAI>();
        ASSERT_NE(man, nullptr);
        // After the screen's own listener.
        man->onKick = [this, shown = man->onKick] {
            if (shown) shown();
            kicks.push_back(engine::Time::time());
        };
    }
    void CharactersOff() {
        man->gameObject().SetActive(false);
        for (AIController* c : engine::FindObjectsOfType<AIController>()) c->gameObject().SetActive(false);
    }
    // The old man is off while the player settles, wherever he was left: he could stand by the
    // new spot and kick it before the caller counts kicks, or land a kick wound up beside the
    // old one. Off ends a kick under way; he is back as he was for the caller to place.
    void StandAt(const Vector3& at) {
        const bool manOn = man->gameObject().activeSelf();
        man->gameObject().SetActive(false);
        player->transform().SetPosition(at);
        body->SetVelocity({});
        Advance(1);  // settles on the floor
        man->gameObject().SetActive(manOn);
    }
    void PutOldMan(const Vector3& at) {
        auto* agent = man->GetComponent<engine::NavMeshAgent>();
        engine::NavMeshHit hit;
        ASSERT_TRUE(engine::NavMesh::SamplePosition(at, hit, 2, engine::NavMesh::AllAreas));
        ASSERT_TRUE(agent && agent->Warp(hit.position));
    }
    Vector3 Flat() const {
        Vector3 p = player->transform().position();
        p.y = 0;
        return p;
    }

    testing_support::ConfigFolderRemoteValues remoteValues;
    GameObject* player = nullptr;
    engine::Rigidbody* body = nullptr;
    OldManAI* man = nullptr;
    std::vector<double> kicks;  // game times of the old man's kicks
};

TEST_F(PlayerLaunchTest, TenIdleMinutesInEveryRoomWithTheCharactersOffNeverLiftThePlayer) {
    Load();
    CharactersOff();
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        StandAt(p.at);
        float top = 0;
        for (int frame = 0; frame < 60 * 600; ++frame) {
            Step();
            top = std::max(top, std::fabs(body->velocity().y));
        }
        EXPECT_LT(top, 0.5f);
        EXPECT_LT((Flat() - Vector3(p.at.x, 0, p.at.z)).magnitude(), 0.5f);
    }
}

TEST_F(PlayerLaunchTest, WithTheOldManAboutEveryLaunchFollowsAKickAndNoneLeavesThePlayArea) {
    Load();
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        StandAt(p.at);
        kicks.clear();
        // Beside the player, so the first kick comes at once.
        PutOldMan(p.at + Vector3(1.5f, 0, 0));
        float lastVy = body->velocity().y;
        int launches = 0;
        for (int frame = 0; frame < 60 * 120; ++frame) {
            Step();
            const float vy = body->velocity().y;
            if (vy > 3 && lastVy <= 3) {
                ++launches;
                ASSERT_FALSE(kicks.empty()) << "a launch with no kick at " << engine::Time::time() << " s";
                EXPECT_LT(engine::Time::time() - kicks.back(), 0.1) << "a launch long after the last kick";
            }
            lastVy = vy;
        }
        EXPECT_GE(launches, 1);
        EXPECT_LE(static_cast<std::size_t>(launches), kicks.size());
        // Thrown about, but never out of the play area (the yard's fence stops the flight).
        const Vector3 at = player->transform().position();
        EXPECT_TRUE(std::fabs(at.x) < 15 && at.z > -21 && at.z < 7 && at.y > -1) << at.x << "," << at.y << "," << at.z;
    }
}

// Kicked with open floor behind it, the player flies as the kick pushes it (not only up) and
// lands out of the old man's reach, so he walks on instead of kicking it again on the spot.
TEST_F(PlayerLaunchTest, AKickInTheOpenThrowsThePlayerOutOfReach) {
    Load();
    for (AIController* c : engine::FindObjectsOfType<AIController>()) c->gameObject().SetActive(false);
    for (const Place& p : {Place{"living room", {-6, 0, -2.5f}}, Place{"yard", {8, 0, -9}}}) {
        SCOPED_TRACE(p.name);
        StandAt(p.at);
        kicks.clear();
        PutOldMan(p.at + Vector3(1.5f, 0, 0));  // kicks towards -x
        for (int i = 0; i < 120 && kicks.empty(); ++i) Step();
        ASSERT_EQ(kicks.size(), 1u);
        Step();
        EXPECT_LT(body->velocity().x, -20) << "the kick's push was lost";
        Advance(3);
        EXPECT_GT((Flat() - man->transform().position()).magnitude(), man->detectRadius + 0.5f);
        EXPECT_EQ(kicks.size(), 1u) << "kicked again where it landed";
        EXPECT_TRUE(player->GetComponent<engine::ThirdPersonController>()->isGrounded());
        EXPECT_FALSE(player->GetComponent<engine::ThirdPersonController>()->isKnocked());
    }
}

TEST_F(PlayerLaunchTest, AKickAndABiteShowAFlashAndALine) {
    Load();
    StandAt({-6, 0, -3});
    PutOldMan({-4.5f, 0, -3});
    auto* hits = engine::FindObjectOfType<HitFeedback>();
    ASSERT_NE(hits, nullptr);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && kicks.empty(); ++i) Step();
        return !kicks.empty();
    }());
    EXPECT_TRUE(hits->flash->gameObject().activeInHierarchy());
    EXPECT_TRUE(hits->shownLine());
    EXPECT_EQ(hits->shownLine(), GameObject::Find("KickText"));
    // A card that freezes the game (here a stand-in owner) hides the flash and the line, which
    // come back with their time left once it goes.
    {
        GameObject* card = GameObject::Create("FreezingCard");
        engine::Time::Freeze(card);
        Advance(3);
        EXPECT_FALSE(hits->flash->gameObject().activeInHierarchy());
        EXPECT_FALSE(hits->shownLine());
        engine::Time::ReleaseFreeze(card);
        Step();
        EXPECT_EQ(hits->shownLine(), GameObject::Find("KickText"));
    }
    Advance(2);  // both fade
    EXPECT_FALSE(hits->flash->gameObject().activeInHierarchy());
    EXPECT_FALSE(hits->shownLine());

    CatAI* cat = engine::FindObjectOfType<CatAI>(true);
    ASSERT_NE(cat, nullptr);
    cat->gameObject().SetActive(true);
    cat->ApplyDamage();
    EXPECT_EQ(hits->shownLine(), GameObject::Find("BiteText"));
    EXPECT_TRUE(hits->shownLine());
}

}  // namespace
