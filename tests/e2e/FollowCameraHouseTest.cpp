// The follow camera in the shipped house: the player is walked through every room and doorway,
// the view behind it and orbiting it in each room; the camera is never inside a solid collider,
// nothing solid stands between it and the player's head, the head stays in the view, and the
// camera keeps its stated distance from the head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gameplay/AIController.h"
#include "gameplay/CatAI.h"
#include "gameplay/Doors.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/OldManAI.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenAnimation.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class FollowCameraHouseTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        remoteValues.ConfigureHub(E());
        E().SetBuildList(scenes::GameBuildList());
        engine::SceneManager::LoadScene("GamePlay");
        Step();
        // Only the player and the house: no offer freezing the game, no one kicking or biting.
        engine::FindObjectOfType<MissionHandler>()->StopAllCoroutines();
        for (CatAI* c : engine::FindObjectsOfType<CatAI>()) c->gameObject().SetActive(false);
        for (OldManAI* c : engine::FindObjectsOfType<OldManAI>()) c->gameObject().SetActive(false);
        for (AIController* c : engine::FindObjectsOfType<AIController>()) c->gameObject().SetActive(false);
        // The doors open and stay open: a door swings shut and open again whenever the player
        // steps into its trigger, and the player here is carried along, not pushed by the leaf.
        for (Doors* d : engine::FindObjectsOfType<Doors>()) {
            if (d->tween) d->tween->DORestart();
            d->SetEnabled(false);
        }
        Advance(1);
        player = GameObject::Find("Player");
        follow = engine::FindObjectOfType<engine::FollowCamera>();
        ASSERT_TRUE(player && follow);
        solid = engine::LayerMask::GetMask({"Default", "Climbable", "Window"});
    }
    void Put(const Vector3& at) {
        player->transform().SetPosition(at);
        player->GetComponent<engine::Rigidbody>()->SetVelocity({});
    }
    // The frame's checks, failing once per place and kind with the place named.
    void Check(const std::string& where) {
        const Vector3 cam = follow->transform().position();
        const Vector3 head = player->transform().position() + Vector3::up() * follow->height();
        const Vector3 toHead = head - cam;
        const float d = toHead.magnitude();
        engine::RaycastHit hit;
        auto once = [&](const std::string& kind) { return failed.insert(where + kind).second; };
        if (engine::Physics::CheckSphere(cam, 0.05f, solid, engine::QueryTriggerInteraction::Ignore) && once("in"))
            ADD_FAILURE() << where << ": the camera is inside a solid collider at " << cam.x << "," << cam.y << ","
                          << cam.z;
        if (d > 0.3f &&
            engine::Physics::Raycast(cam, toHead / d, hit, d - 0.3f, solid, engine::QueryTriggerInteraction::Ignore) &&
            once("hidden"))
            ADD_FAILURE() << where << ": " << hit.collider->gameObject().name() << " hides the head";
        const float angle = std::acos(std::clamp(Vector3::Dot(follow->transform().forward(), toHead / d), -1.0f, 1.0f));
        if (angle > 25.0f * engine::Mathf::Deg2Rad && once("view"))
            ADD_FAILURE() << where << ": the head is " << angle * engine::Mathf::Rad2Deg << " degrees off the view";
        if (d < follow->minDistance - 0.05f && once("close"))
            ADD_FAILURE() << where << ": the camera is " << d << " m from the head at " << head.x << "," << head.z
                          << " pitch " << follow->shownPitch();
    }

    testing_support::ConfigFolderRemoteValues remoteValues;
    GameObject* player = nullptr;
    engine::FollowCamera* follow = nullptr;
    int solid = 0;
    std::set<std::string> failed;
};

TEST_F(FollowCameraHouseTest, WalkedThroughEveryRoomAndDoorwayTheCameraStaysOutOfTheWallsAndSeesTheHead) {
    struct Stop {
        const char* name;
        float x, z;
        bool orbit;  // turn the view all the way round here
    };
    // Through the hall, the living room's door, round the living room, back, through the kitchen's
    // door, the kitchen, the bedroom by its kitchen door, out by its hall door, the front door,
    // the yard.
    const Stop path[] = {{"hall", 0, -3, true},
                         {"hall middle", 0, 0, false},
                         {"living door", -3, 0, false},
                         {"living room", -3.5f, -3, false},
                         {"living room west", -7, -3, true},
                         {"living room north", -7, 3, false},
                         {"living room east", -3.5f, 3, false},
                         {"living door back", -3, 0, false},
                         {"hall again", 1, 0, false},
                         {"hall south", 1, -3, false},
                         {"kitchen door", 3, -3, false},
                         {"kitchen", 4, -4.5f, true},
                         {"kitchen north", 4, -1, false},
                         {"kitchen east", 8, -1, false},
                         {"bedroom door", 8, 1, false},
                         {"bedroom", 5, 1.5f, true},
                         {"bedroom west", 4, 3, false},
                         {"hall door", 1, 3, false},
                         {"hall north", 0, 2, false},
                         {"front door", 0, -5, false},
                         {"porch", 0, -7, false},
                         {"yard", 0, -10, true},
                         {"yard west", -3, -10, false},
                         {"yard east", 8, -9, true}};
    Put({path[0].x, 0, path[0].z});
    follow->Snap();
    auto* input = player->GetComponent<engine::CharacterInput>();
    for (const Stop& s : path) {
        const Vector3 to(s.x, 0, s.z);
        // Walking (the controller and the walls have their say), the view turned behind the
        // player, the stick pushed towards the stop as the view sees it.
        bool there = false;
        for (int frame = 0; frame < 60 * 8 && !there; ++frame) {
            Vector3 way = to - player->transform().position();
            way.y = 0;
            if (way.magnitude() < 0.2f) {
                there = true;
                break;
            }
            way = way.normalized();
            const float heading = std::atan2(way.x, way.z) * engine::Mathf::Rad2Deg;
            float turn = std::remainder(heading - follow->yaw(), 360.0f);
            follow->SetOrbit(follow->yaw() + std::clamp(turn, -4.0f, 4.0f), follow->pitch());
            // The stick is read against the orbit's heading.
            const engine::Quaternion view = engine::Quaternion::Euler(0, follow->yaw(), 0);
            input->SetMoveInput(
                {Vector3::Dot(way, view * Vector3::right()), Vector3::Dot(way, view * Vector3::forward())});
            Step();
            Check(std::string("towards ") + s.name);
        }
        input->SetMoveInput({0, 0});
        EXPECT_TRUE(there) << "the walk did not reach " << s.name;
        if (s.orbit)
            for (int deg = 0; deg < 360; deg += 5) {
                follow->SetOrbit(follow->yaw() + 5, follow->pitch());
                Step();
                Check(std::string("turning in ") + s.name);
            }
    }
}

}  // namespace
