// Building blocks of the play scene: the room, the play screen, the player with its camera and
// hand, the pickable objects of each kind, and the mission handler with its missions. The play
// scene builder and the gameplay tests assemble scenes from the same parts. The sources are split
// by what they build: PlayScreen.cpp the screen and its ad parts, PlayerRig.cpp the player and its
// vehicle rig, PlayPickables.cpp the pickables and store props, PlayCharacters.cpp the cat and the
// old man, PlaySceneParts.cpp the room, the cars, the missions and the bare room.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gameplay/Missions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Primitives.h"

namespace BrimCode::AdBreak {
class AdBreakManager;
}
class CarEnterExitSystem;
class CatAI;
class HitFeedback;
class MissionHandler;
class OldManAI;
class OtherUIManager;
class Pickables;
class PlayerGrabRaycast;
class SpiderClimbController;

namespace engine {
class Model;
class Animator;
class Camera;
class CharacterInput;
class FollowCamera;
class HealthController;
class MeshRenderer;
class Text;
}  // namespace engine

namespace scenes {

// A unit cube's look on `go`, scaled to `size`, with a material of its own.
engine::MeshRenderer* AddLook(engine::GameObject* go, const engine::Vector3& size,
                              engine::PrimitiveType shape = engine::PrimitiveType::Cube);
// A static box collider on the navigation mesh, its look a child so the look's scale leaves
// the collider alone.
engine::GameObject* StaticBox(const std::string& name, const engine::Vector3& centre, const engine::Vector3& size,
                              const engine::Color& colour = {0.75f, 0.72f, 0.65f, 1});

// A floor and four walls around the origin, static and on the navigation mesh.
// size: inner width (x), wall height (y) and depth (z), metres.
engine::GameObject* MakeRoom(const engine::Vector3& size);

// The widgets of the play screen that gameplay shows and hides. The grab, leave and throw
// buttons sit on the on-foot controls, hidden while the player drives; the car controls carry
// the driving input.
struct PlayScreen {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* footControls = nullptr;
    engine::GameObject* carControls = nullptr;
    engine::CharacterInput* carInput = nullptr;
    engine::GameObject* enterCarButton = nullptr;
    engine::GameObject* exitCarButton = nullptr;
    engine::GameObject* pauseButton = nullptr;
    engine::GameObject* pausePanel = nullptr;  // with "ResumeButton", "HomeButton", "InterButton"
    engine::GameObject* loadingPanel = nullptr;
    OtherUIManager* pause = nullptr;
    engine::GameObject* grabButton = nullptr;
    engine::GameObject* leaveButton = nullptr;
    engine::GameObject* throwButton = nullptr;
    engine::GameObject* hintButton = nullptr;
    engine::GameObject* adLabel = nullptr;
    engine::GameObject* timerBG = nullptr;
    engine::Text* timerText = nullptr;
    engine::GameObject* missionPopup = nullptr;  // with "AcceptButton", "DeclineButton", "MissionTimeText"
    engine::Text* missionText = nullptr;
    engine::GameObject* completePanel = nullptr;   // with "ContinueButton" and "HomeButton"
    engine::GameObject* failPanel = nullptr;       // with "FailReasonText", "RestartButton", "FailHomeButton"
    engine::GameObject* climbButton = nullptr;     // shown while a climbable point is aimed at
    engine::GameObject* interactButton = nullptr;  // shown while a ride-mode cat is near
    engine::GameObject* exitRideButton = nullptr;  // shown while riding
    engine::GameObject* wastedPanel = nullptr;     // with "WastedContinueButton" and "WastedRestartButton"
    HitFeedback* hits = nullptr;  // the flash and line of a kick or a bite ("HitFlash", "KickText", "BiteText")
    engine::GameObject* aimMark = nullptr;        // "AimMark", the grab ray's point at the centre
    engine::GameObject* objectiveCard = nullptr;  // "ObjectiveCard" under the timer, with "ObjectiveText"
    engine::GameObject* edgeArrow = nullptr;      // "MissionArrow", with "MissionArrowGlyph", "MissionArrowText"
    engine::GameObject* feedbackFlash = nullptr;  // "FeedbackFlash", over the view on a break
};
PlayScreen MakePlayScreen();

// The play screen's ad parts, for the play scene (the gameplay tests build the screen without
// them): the ad-driven switches (the hint and the revive are rewarded buttons, the "AD" label
// follows the ads switch, the pause, mission-end and wasted cards show the big banner while
// open), and the ad breaks: a canvas above the play screen with the short countdown's pop-up and
// the full-screen break panel ("AdBreakFullScreen", with its "TapToContinueButton"), and the
// manager in its full-screen variant. The small banner is hidden while the break panel shows.
BrimCode::AdBreak::AdBreakManager* MakePlayScreenAds(const PlayScreen& screen);

struct PlayerRig {
    engine::GameObject* player = nullptr;  // tagged and layered "Player"
    engine::GameObject* hand = nullptr;
    engine::Camera* camera = nullptr;  // tagged "MainCamera", driven by `follow`
    engine::FollowCamera* follow = nullptr;
    // "IsSmoking", "Drink", "Throw", "JumpCar", "MountJump", "Cheering"; layer 1 "Spider" reaches
    // on "SpiderReach" and lands on "JumpToPoint".
    engine::Animator* anim = nullptr;
    // Host of the route line (a PathDrawer, which draws nothing yet: see PathDrawer.h). Left
    // shown so it wakes with the scene (a hidden object never wakes); hide it once the scene is up.
    engine::GameObject* pathDrawer = nullptr;
    PlayerGrabRaycast* grab = nullptr;
    SpiderClimbController* climb = nullptr;
    engine::HealthController* health = nullptr;
};
// The player at `position` facing +z, its grab and climb bound to the screen's buttons, objects
// on the layer "Grabbable" in reach, walls on the layers "Climbable" and "Window" climbable.
PlayerRig MakePlayer(const PlayScreen& screen, const engine::Vector3& position);

enum class PickableKind { Ordinary, Cigarette, MagicDrink, VideoLocked, Breakable };
// A 0.3-m box with a body on the layer "Grabbable". A cigarette is tagged "Cigarette" and has
// a smoke effect; a drink is tagged "Drink"; a breakable one has `pieces` pieces under its
// "Breakables" child. `tag` overrides the kind's tag when given. It looks like `model` standing
// on the box's floor (its pieces take the model's first colour), else like a box in its kind's
// colour.
Pickables* MakePickable(PickableKind kind, const engine::Vector3& position, const std::string& name,
                        const std::string& tag = {}, int pieces = 4,
                        std::shared_ptr<const engine::Model> model = nullptr);

// The cat, carrying the scene's mission flag: a walking, meowing body whose bite animation
// calls ApplyDamage halfway through each 1-s bite. Without a screen and a player it only
// carries the flag and roams; with them it is bound to the interact and exit buttons and the
// wasted panel, and goes for `player` (attack mode) or offers it a ride. Its bites show on the
// screen's hit feedback.
// It looks like `model` when given, else like a figure of boxes.
CatAI* MakeCat(const engine::Vector3& position, const PlayScreen* screen = nullptr, const PlayerRig* player = nullptr,
               bool attackMode = true, std::shared_ptr<const engine::Model> model = nullptr);
// The old man, wandering and kicking `player`; with a screen, each kick shows on its hit feedback.
// He looks like `model` when given, else like a figure of boxes.
OldManAI* MakeOldMan(const engine::Vector3& position, engine::GameObject* player, const PlayScreen* screen = nullptr,
                     std::shared_ptr<const engine::Model> model = nullptr);
// The vehicle rig on the player, with the car camera, bound to the screen's car buttons.
CarEnterExitSystem* MakeVehicleRig(const PlayScreen& screen, const PlayerRig& rig);
// A drivable car with its "Car"-tagged trigger, driver figure and exits (left, right, behind),
// driven by `input`, standing at `position` turned `yaw` degrees. Its 1.8 x 1.4 x 4.2-m body
// looks like `model` fitted inside it, else like a box.
engine::GameObject* MakeCar(const std::string& name, const engine::Vector3& position, float yaw,
                            engine::CharacterInput* input, std::shared_ptr<const engine::Model> model = nullptr);
// The garage's vehicles in its order, by the names of their models (content/models.json); a
// house car's `vehicle` number picks its look here.
const std::vector<std::string>& GarageVehicles();

// A mission object template. The drop zone (a trigger box of `zoneSize`) sits at `dropPoint`,
// which is also the second target point; the first target point is `pickPoint`, where a carry
// mission's own object ("MissionItem", tagged `requiredTag`) waits unless `withItem` is false.
struct MissionSetup {
    Missions::MissionType type = Missions::MissionType::PickAndDrop;
    float timer = 120;  // seconds of game time
    int breakTarget = 3;
    bool isdropMission = false;
    std::string requiredTag = "PickItem";
    engine::Vector3 spawnPoint;
    engine::Vector3 pickPoint;
    engine::Vector3 dropPoint;
    engine::Vector3 zoneSize{2, 2, 2};
    bool withItem = true;
    std::shared_ptr<const engine::Model> itemModel;  // the look of "MissionItem"; null: a box
};
engine::Prefab MissionPrefab(const MissionSetup& setup);

// The handler with one offer per mission, bound to the screen's panels, moving `player`; with
// the mission's guidance on the screen and in the world: the aim mark, the objective line and
// the feedback of throws and breaks (PlayFeedback), and the beacons over the targets and the drop
// zone with the arrow at the screen's edge (MissionMarkers, "MissionTargetBeacon" and
// "MissionDropBeacon").
MissionHandler* MakeMissionHandler(const PlayScreen& screen, engine::GameObject* player,
                                   const std::vector<std::pair<std::string, MissionSetup>>& missions);

// The missions of a mode and level chosen in the menu (mode 0 the house, 1 the smash party,
// 2 the television night; level 0 first; other modes play as the house):
//   house        carry, smash 3, television; level k starts at mission k mod 3, with
//                max(45, 120 - 15 k) s each;
//   smash party  smash 3 + k things, then the television, max(40, 90 - 10 k) s each;
//   TV night     the television, 60 s.
// The first form places them in the bare room; the second takes each kind's placement (spawn,
// carry and drop points) and offer text from `base`, the first mission of each type there; a
// type `base` lacks is left out.
std::vector<std::pair<std::string, MissionSetup>> MissionsFor(int mode, int level);
std::vector<std::pair<std::string, MissionSetup>> MissionsFor(
    int mode, int level, const std::vector<std::pair<std::string, MissionSetup>>& base);

// A prop that a store pack unlocks (by id, on the selected map); the bare room places it once it
// is unlocked (the house file places its own, by the same ids and names).
struct StoreProp {
    int id;
    std::string name;
    PickableKind kind;
    engine::Vector3 position;
};
const std::vector<StoreProp>& StoreProps();

// The bare room the play scene was before the house: a 12 x 12 m room with the play screen, the
// player, the cat, the vehicle rig (offering the garage's chosen vehicle), the sound player with
// the gameplay clips, one pickable of each kind, the store props unlocked on the selected map,
// and the missions of the chosen mode and level (the room has no television). The play scene
// falls back to it when the house file is refused; the benchmark compares the house with it.
// Its root object is "GamePlayRoot".
void BuildBareRoomScene(engine::Scene& scene);

}  // namespace scenes
