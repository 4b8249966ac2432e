// The play scene as the game loads it, from content/house.json: the house is there and its
// navigation mesh covers the rooms and doors; each kind of mission is played to completion
// through the scene's own buttons and physics; a refused house file falls back to the bare room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "game_flow/PlayerPrefsHolder.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/CatAI.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "gameplay/TVBreak.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Loads the GamePlay scene and drives it as a player would, by placing the player and camera,
// pressing buttons by name and stepping frames until something shows. Load comes first in every
// test, since it fills the handler, grab and player pointers the other helpers use; saved choices
// and a substitute content folder have to be in place before it. A mission test then goes through
// Offer, Grab and a throw or drop, and ends by waiting for the completion panel. Other tests check
// navigation, pausing, walking, the cars and how the house file is read.
class HouseSceneTest : public testing_support::EngineTest {
protected:
    // The services and the build list are set up before LoadScene, which finds the scene by name
    // in that list. The objects are looked up only after the first step and half a second of play,
    // when the scene is in place.
    void Load() {
        remoteValues.ConfigureHub(E());
        E().SetBuildList(scenes::GameBuildList());
        engine::SceneManager::LoadScene("GamePlay");
        Step();
        Advance(0.5);
        handler = engine::FindObjectOfType<MissionHandler>();
        grab = PlayerGrabRaycast::instance.Get();
        player = GameObject::Find("Player");
    }
    static bool Shown(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    // Returns void because ASSERT_TRUE works only in such functions. A failure leaves this helper,
    // not the test that called it.
    void Click(const char* name) { ASSERT_TRUE(engine::EventSystem::ClickByName(name)) << name << " is not on screen"; }
    template <class P>
    bool StepUntil(P pred, double limit) {
        // Counts each Step as 1/60 s, so a limit of 2 allows about 120 frames. The check after the
        // loop catches a condition that came true in the last step.
        for (double t = 0; t < limit; t += 1.0 / 60.0) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Brings up the mission at `index` and accepts it. The index is set first, so that the offer
    // picks that mission. Before any mission has been current (a negative index) the scene makes
    // the offer by itself after missionCallDelay, and one more second is allowed for it; later
    // offers are asked for directly.
    void Offer(int index) {
        handler->progressionIndex = index;
        if (handler->currentMissionIndex < 0)
            ASSERT_TRUE(StepUntil([] { return Shown("MissionPopup"); }, handler->missionCallDelay + 1.0));
        else
            handler->CallMission();
        Click("AcceptButton");
        Step();
        ASSERT_TRUE(Missions::instance);
    }
    void AimFrom(const Vector3& from, const Vector3& target) {
        // The follow camera would move the view back behind the player on a later frame. It stays
        // off for the rest of the test.
        grab->followCamera->SetEnabled(false);
        grab->playerCamera->transform().SetPosition(from);
        grab->playerCamera->transform().LookAt(target);
    }
    // Looks at the target from 1.5 m along +z and 0.6 m above it. The step between aiming and
    // clicking lets the aim ray find the target, without which there is nothing to grab.
    void Grab(GameObject* target) {
        const Vector3 at = target->transform().position();
        AimFrom(at + Vector3(0, 0.6f, 1.5f), at);
        Step();
        Click("GrabButton");
        ASSERT_TRUE(grab->isHolding) << target->name();
    }
    // Stands the player at `from` and throws what it holds at `target`: the throw adds a lift
    // of a fifth of the view, so the view is aimed that much lower.
    void ThrowAt(const Vector3& from, const Vector3& target) {
        player->transform().SetPosition(from);
        // The hand moves with the player, so its position is read only after this step.
        Step();
        const Vector3 hand = grab->handPoint->transform().position();
        const Vector3 d = (target - hand).normalized();
        // The camera sits 0.3 m behind the hand on the line to the target. With d = (0, 0, -1) the
        // view runs along (0, -0.2, -1), about (0, -0.196, -0.98) at unit length; the lift of 0.2
        // brings that back to nearly level, along d.
        AimFrom(hand - d * 0.3f, hand - d * 0.3f + d - Vector3(0, 0.2f, 0));
        Click("ThrowButton");
        // The object may leave the hand some frames after the click, so the release is waited for.
        ASSERT_TRUE(StepUntil([&] { return !grab->isHolding; }, 1.5));
    }
    bool Completed() {
        return StepUntil([] { return Shown("MissionCompletePanel"); }, 5);
    }

    testing_support::ConfigFolderRemoteValues remoteValues;
    MissionHandler* handler = nullptr;
    PlayerGrabRaycast* grab = nullptr;
    GameObject* player = nullptr;
};

TEST_F(HouseSceneTest, TheHouseLoadsAndItsMeshCoversTheRoomsAndDoors) {
    Load();
    ASSERT_NE(GameObject::Find("House"), nullptr);
    EXPECT_EQ(GameObject::Find("Room"), nullptr);  // not the bare room
    for (const char* name : {"Television", "RedCar", "BlueCar", "Runner", "FrontDoor", "CatArea", "OldManArea",
                             "YardBillboard", "YardShield", "YardTeleport", "PauseButton", "FootControls"})
        EXPECT_NE(GameObject::Find(name), nullptr) << name;
    EXPECT_EQ(player->transform().position().z, -3);
    // The hall point shares the player's starting z, so the paths below begin about where play
    // does.
    const Vector3 hall(0, 0, -3);
    struct Place {
        const char* name;
        Vector3 at;
    };
    // One point for each area, the deck's at its raised height of 0.6 m, so its path has to climb
    // the ramp.
    const Place places[] = {{"living room", {-6, 0, -3}}, {"kitchen", {4, 0, -4.5f}},
                            {"bedroom", {4.5f, 0, 2}},    {"yard", {0, 0, -12}},
                            {"deck", {10, 0.6f, -17.5f}}, {"bedroom far side", {9, 0, 1}}};
    engine::NavMeshPath path;
    for (const Place& p : places) {
        EXPECT_TRUE(engine::NavMesh::CalculatePath(hall, p.at, engine::NavMesh::AllAreas, path)) << p.name;
        // Checked besides the return value, because a partial path would stop short of the place.
        EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete) << p.name;
    }
    // The middle of each doorway. The small 0.3 m search radius means that mesh in the rooms on
    // either side is not enough: it has to run through the door.
    for (const Vector3& door :
         {Vector3(0, 0, -6), Vector3(-2, 0, 0), Vector3(2, 0, -3), Vector3(2, 0, 3), Vector3(8, 0, 0)}) {
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(door, hit, 0.3f, engine::NavMesh::AllAreas))
            << door.x << "," << door.z;
    }
    Advance(2);
    EXPECT_FALSE(engine::Time::IsFrozen());
}

// Wherever a kick can throw the player inside the fence there is floor to land on: a ray cast
// down at every point of a fine grid over the fenced area, as far in as the player's body can
// reach, meets a static floor at floor level. The strips beside the house, behind the yard's low
// fences, once had none, and a player thrown there fell out of the world.
TEST_F(HouseSceneTest, ThereIsFloorUnderEveryPointInsideTheFence) {
    Load();
    auto inner = [](const char* side) {
        GameObject* go = GameObject::Find(side);
        EXPECT_NE(go, nullptr) << side;
        return go ? go->GetComponent<engine::Collider>()->bounds() : engine::Bounds();
    };
    const float lowX = inner("BoundaryWest").max().x, highX = inner("BoundaryEast").min().x;
    const float lowZ = inner("BoundarySouth").max().z, highZ = inner("BoundaryNorth").min().z;
    ASSERT_LT(lowX, highX);
    ASSERT_LT(lowZ, highZ);
    const float reach = player->GetComponent<engine::Collider>()->bounds().extents.x;
    const float step = 0.25f;
    std::vector<std::pair<float, float>> holes;
    int points = 0;
    for (float x = lowX + reach; x <= highX - reach; x += step)
        for (float z = lowZ + reach; z <= highZ - reach; z += step) {
            ++points;
            // From a metre up: a ray starting inside a wall or the fence passes through it.
            bool floor = false;
            for (const engine::RaycastHit& hit :
                 engine::Physics::RaycastAll({x, 1, z}, Vector3::down(), 2, engine::Physics::DefaultRaycastLayers,
                                             engine::QueryTriggerInteraction::Ignore))
                floor = floor || (!hit.rigidbody && std::fabs(hit.point.y) < 0.01f && hit.normal.y > 0.9f);
            if (!floor) holes.emplace_back(x, z);
        }
    EXPECT_GT(points, 10000);
    std::ostringstream where;
    for (std::size_t i = 0; i < holes.size() && i < 8; ++i)
        where << " (" << holes[i].first << ", " << holes[i].second << ")";
    EXPECT_TRUE(holes.empty()) << holes.size() << " of " << points << " points (x, z) have no floor, among them"
                               << where.str();
}

TEST_F(HouseSceneTest, ACarryMissionIsCompletedByDroppingItsObjectInTheZone) {
    Load();
    Offer(0);
    GameObject* item = GameObject::Find("MissionItem");
    ASSERT_NE(item, nullptr);
    Grab(item);
    EXPECT_TRUE(Shown("PathDrawer"));                // the route to the drop zone
    // The player is moved with the item in hand, and the step brings the item along before it is
    // dropped.
    player->transform().SetPosition({4, 0, -5.2f});  // beside the zone in the kitchen
    Step();
    Click("LeaveButton");
    EXPECT_TRUE(Completed());
}

TEST_F(HouseSceneTest, ABreakMissionIsCompletedByThreeThrows) {
    Load();
    Offer(1);
    ASSERT_EQ(Missions::instance->missionType, Missions::MissionType::BreakMissions);
    for (const char* name : {"Plate", "Bowl", "Pot"}) {
        SCOPED_TRACE(name);
        // One object at a time: each has to be broken before the next grab, since the hand holds a
        // single thing. The throw crosses 4 m of kitchen, from z = -2 to the wall side at z = -6.
        Grab(GameObject::Find(name));
        ThrowAt({4, 0, -2}, {4, 1.2f, -6});
        ASSERT_TRUE(StepUntil([&] { return GameObject::Find(name)->GetComponent<Pickables>()->isBroken; }, 2));
    }
    EXPECT_TRUE(Completed());
}

TEST_F(HouseSceneTest, ATelevisionMissionIsCompletedByAThrowAtTheTelevision) {
    Load();
    Offer(2);
    ASSERT_EQ(Missions::instance->missionType, Missions::MissionType::BreakTV);
    Grab(GameObject::Find("Vase"));
    // Fetched before the throw, so the wait below watches the same component throughout.
    auto* tv = GameObject::Find("Television")->GetComponent<TVBreak>();
    ThrowAt({-7, 0, 0}, tv->transform().position());
    EXPECT_TRUE(StepUntil([&] { return tv->broken; }, 2));
    EXPECT_TRUE(Completed());
}

TEST_F(HouseSceneTest, HomeFromThePausePanelUnfreezesAndOpensTheMenu) {
    Load();
    Click("PauseButton");
    EXPECT_TRUE(engine::Time::IsFrozen());
    Click("PauseHomeButton");
    // Time must run again as soon as the button is pressed, before the menu scene is waited for.
    EXPECT_FALSE(engine::Time::IsFrozen());
    EXPECT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene()->name() == "_main_menu"; }, 5));
}

TEST_F(HouseSceneTest, ThePlayerWalksUpTheRampOntoTheDeck) {
    Load();
    // Starts just above the ground in front of the ramp, facing the deck along -z, and half a
    // second lets the player settle.
    player->transform().SetPositionAndRotation({10, 0.05f, -11}, engine::Quaternion::Euler(0, 180, 0));
    Advance(0.5);
    auto* input = player->GetComponent<engine::CharacterInput>();
    // The view looks along +z: walking towards the deck is walking back.
    input->SetMoveInput({0, -1});
    EXPECT_TRUE(StepUntil([&] { return player->transform().position().z < -16; }, 6))
        << player->transform().position().x << "," << player->transform().position().z;
    // Letting go of the input and waiting makes the height below that of a player at rest, not one
    // in mid-step.
    input->SetMoveInput({0, 0});
    Advance(0.5);
    EXPECT_GT(player->transform().position().y, 0.5f);  // on the deck, 0.6 m up
}

TEST_F(HouseSceneTest, TheGaragesChoiceIsTheCarOfferedFirst) {
    // Saved before Load, so that the choice is there when the scene places its cars.
    PlayerPrefsHolder::SetSelectedVehicle(1);
    Load();
    EXPECT_EQ(CarEnterExitSystem::instance->offeredVehicle, 1);
    // The blue car (vehicle 1) stands where the house puts its first car.
    auto flat = [](const char* name) {
        const Vector3 p = GameObject::Find(name)->transform().position();
        return Vector3(p.x, 0, p.z);
    };
    EXPECT_EQ(flat("BlueCar"), Vector3(-6, 0, -13));
    EXPECT_EQ(flat("RedCar"), Vector3(6, 0, -12));
}

TEST_F(HouseSceneTest, ARefusedHouseFileFallsBackToTheBareRoom) {
    testing_support::TempDir dir;
    {
        std::ofstream out(dir.path() / "house.json");
        out << R"({"rooms": [], "objects": [{"kind": "sofa", "name": "Couch", "position": [0, 0, 0]}], "missions": []})";
    }
    ::setenv("MISCHIEF_CONTENT_DIR", dir.path().c_str(), 1);
    ExpectLog(engine::LogType::Error, "'objects[0].kind' of \"Couch\" names no kind of object: \"sofa\"");
    ExpectLog(engine::LogType::Error, "falls back to the bare room");
    Load();
    ::unsetenv("MISCHIEF_CONTENT_DIR");
    EXPECT_NE(GameObject::Find("Room"), nullptr);
    EXPECT_EQ(GameObject::Find("House"), nullptr);
}

// The house file chooses the cat's mode: the shipped house's cat attacks; with "ride" on its area
// the same cat offers the player a ride when the player comes close.
TEST_F(HouseSceneTest, TheCatsAreaChoosesWhetherItAttacksOrOffersRides) {
    std::ifstream in(std::string(MISCHIEF_SOURCE_DIR) + "/content/house.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json house = nlohmann::json::parse(text.str());
    for (auto& o : house["objects"])
        if (o["kind"] == "catArea") o["ride"] = true;
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "house.json") << house.dump();
    std::filesystem::copy_file(std::string(MISCHIEF_SOURCE_DIR) + "/content/models.json", dir.path() / "models.json");
    ::setenv("MISCHIEF_CONTENT_DIR", dir.path().c_str(), 1);
    Load();
    ::unsetenv("MISCHIEF_CONTENT_DIR");
    CatAI* cat = CatAI::Instance.Get();
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(cat->isAttackMode);
    Vector3 near = cat->transform().position();
    near.x += 0.8f;
    player->transform().SetPosition(near + Vector3(0, 0.1f, 0));
    EXPECT_TRUE(StepUntil([] { return Shown("InteractButton"); }, 1.0)) << "the ride is not offered beside the cat";
}

}  // namespace
