/*
 * Builds the room the gameplay tests play in and supplies the steps they share. The constructor
 * serves the remote values, builds the objects inside one construction scope, hides the route and
 * lets the scene settle before a test body begins. The pointers kept while building are what the
 * helpers act through: a grab aims the camera, runs a frame so the aim is taken up, then presses
 * the button, and accepting a mission sets the handler's index before the offer is brought up.
 */
#include "PlaySceneTest.h"

#include "game_flow/ClipsContainer.h"
#include "game_flow/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/EventSystem.h"

using engine::GameObject;
using engine::Vector3;

namespace gameplay_test {

PlaySceneTest::PlaySceneTest() {
    remoteValues.ConfigureHub(E());
    BuildScene();
    rig.pathDrawer->SetActive(false);
    Step();
    Advance(0.5);  // the player settles on the floor; the camera takes its play values
}

void PlaySceneTest::BuildScene() {
    // As a scene load does: every object exists and is set up before any of them wakes.
    engine::ConstructionScope scope;
    scenes::MakeRoom({12, 3, 12});
    screen = scenes::MakePlayScreen();
    rig = scenes::MakePlayer(screen, {0, 0, 0});
    scenes::MakeCat({4, 0, 4});
    vehicles = scenes::MakeVehicleRig(screen, rig);

    GameObject* sound = GameObject::Create("SoundManager");
    sfx = sound->AddComponent<engine::AudioSource>();
    auto* sm = sound->AddComponent<SoundManager>();
    sm->sfxSoundSource = sfx;
    sm->clickAudioClip = engine::AudioClip::Create("Click", 0.1f);
    auto* clips = sound->AddComponent<ClipsContainer>();
    clips->_pickup = engine::AudioClip::Create("Pickup", 0.3f);
    clips->_drop = engine::AudioClip::Create("Drop", 0.3f);

    vase = scenes::MakePickable(scenes::PickableKind::Ordinary, {-3, 0.15f, 3}, "Vase", "PickItem");
    cigarette = scenes::MakePickable(scenes::PickableKind::Cigarette, {-1.5f, 0.15f, 3}, "Cigarette");
    drink = scenes::MakePickable(scenes::PickableKind::MagicDrink, {0, 0.15f, 3}, "MagicDrink");
    locked = scenes::MakePickable(scenes::PickableKind::VideoLocked, {1.5f, 0.15f, 3}, "GoldenVase");
    plate = scenes::MakePickable(scenes::PickableKind::Breakable, {3, 0.15f, 3}, "Plate");
    ball = scenes::MakePickable(scenes::PickableKind::Ordinary, {4.5f, 0.15f, 3}, "Ball");

    carry.type = Missions::MissionType::PickAndDrop;
    carry.isdropMission = true;
    carry.spawnPoint = {-2, 0, -2};
    carry.pickPoint = {-4, 0.15f, -4};
    carry.dropPoint = {4, 0.5f, -4};
    smash.type = Missions::MissionType::BreakMissions;
    smash.spawnPoint = {0, 0, -1};
    tv.type = Missions::MissionType::BreakTV;
    tv.spawnPoint = {1, 0, 1};
    // The order of this list gives AcceptMission its indices: 0 is the carry, 1 the break and 2
    // the television.
    handler = scenes::MakeMissionHandler(screen, rig.player, {{kCarryText, carry}, {kBreakText, smash}, {kTvText, tv}});
}

void PlaySceneTest::Click(const std::string& button) {
    // A failed ASSERT returns only from this helper, not from the test that called it, so the test
    // goes on with the failure recorded.
    ASSERT_TRUE(engine::EventSystem::ClickByName(button)) << button << " is not on screen";
}

void PlaySceneTest::AimFrom(const Vector3& from, const Vector3& target) {
    // The follow rig goes off first, or it could move the camera again before the aim ray is cast.
    rig.follow->SetEnabled(false);
    rig.camera->transform().SetPosition(from);
    rig.camera->transform().LookAt(target);
}

void PlaySceneTest::AimAndGrab(GameObject* target) {
    const Vector3 at = target->transform().position();
    AimFrom(at + Vector3(0, 0.6f, -2.0f), at);
    Step();
    Click("GrabButton");
}

void PlaySceneTest::AcceptMission(int index) {
    handler->progressionIndex = index;
    if (handler->currentMissionIndex < 0)  // the scene's first offer
        ASSERT_TRUE(StepUntil([&] { return Shown(screen.missionPopup); }, handler->missionCallDelay + 1.0));
    else
        handler->CallMission();
    Click("AcceptButton");
    Step();
}

}  // namespace gameplay_test
