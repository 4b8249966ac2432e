/*
 * Builds the play scene in code: colliders, looks, screen controls, characters, pickables, cars
 * and missions are created as objects and wired to the gameplay components that run them. The
 * order of calls matters: the play screen comes first, then the player rig, which binds itself to
 * the screen's buttons, and after that the cat, vehicle rig and mission handler, which take
 * pointers from both. Looks sit on scaled children in most builders, so colliders and attachment
 * points on the roots keep plain metres. Objects are often looked up again by name, so the name
 * strings link one builder to another. Mission data goes from a template list through MissionsFor,
 * which sets order, targets and timers, into factories that build each mission only when called.
 */
#include "scenes/PlaySceneParts.h"

#include <algorithm>
#include <memory>

#include "ads/EnableDisableAdLabel.h"
#include "ads/EnableDisableRewardedBtn.h"
#include "ads/ShowHideRectBanner.h"
#include "ads/ShowHideSmallBanner.h"
#include "ads/ad_break/AdBreakManager.h"
#include "game_flow/ClipsContainer.h"
#include "game_flow/GameConstants.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundLibrary.h"
#include "game_flow/SoundManager.h"
#include "gameplay/CarData.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/CatAI.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/OldManAI.h"
#include "gameplay/OtherUIManager.h"
#include "gameplay/PathDrawer.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "gameplay/SpiderClimbController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/character/HealthController.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "scenes/FlowScenes.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

// Puts a visible shape on `go` itself and returns the renderer so the caller can tint it. The size
// becomes the object's local scale, which also scales its children; callers that have a collider
// or attachment points therefore pass a child made for the look.
engine::MeshRenderer* AddLook(GameObject* go, const Vector3& size, engine::PrimitiveType shape) {
    // Indexed by the numeric value of PrimitiveType, so the order here has to follow the enum and
    // `shape` has to be one of these four. Being static, the meshes are created on the first call
    // and then shared by all later looks.
    static const std::shared_ptr<engine::Mesh> meshes[] = {
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Sphere),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube)};
    go->transform().SetLocalScale(size);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(meshes[static_cast<int>(shape)]);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // A fresh material per look, although the mesh is shared: callers set the colour through
    // sharedMaterial(), and one common material would repaint everything made before.
    r->SetSharedMaterial(std::make_shared<engine::Material>());
    return r;
}

namespace {

// The player's figure, about 1.8 m tall, built of simple shapes under "Look": legs, body, arms,
// head with a cap whose peak points where the figure faces (+z).
void MakeFigure(GameObject* player) {
    using engine::PrimitiveType;
    const engine::Color shirt{0.95f, 0.55f, 0.2f, 1}, skin{0.96f, 0.78f, 0.64f, 1}, trousers{0.22f, 0.3f, 0.55f, 1},
        cap{0.85f, 0.2f, 0.2f, 1}, shoes{0.15f, 0.12f, 0.1f, 1};
    // MakePlayer finds this child by the name "Look" and tips it over on death. It stays unscaled
    // itself, so the part offsets below are metres from the player's feet, and moving it moves the
    // whole figure while the player's root stays put.
    GameObject* look = Child(player, "Look");
    auto part = [look](const char* name, const Vector3& at, const Vector3& size, PrimitiveType shape,
                       const engine::Color& c) {
        // The parts are siblings with a scale each; nesting one inside another would multiply the
        // scales.
        AddLook(Child(look, name, at), size, shape)->sharedMaterial()->SetColor(c);
    };
    part("LegLeft", {-0.11f, 0.42f, 0}, {0.17f, 0.4f, 0.17f}, PrimitiveType::Capsule, trousers);
    part("LegRight", {0.11f, 0.42f, 0}, {0.17f, 0.4f, 0.17f}, PrimitiveType::Capsule, trousers);
    part("ShoeLeft", {-0.11f, 0.05f, 0.04f}, {0.16f, 0.1f, 0.26f}, PrimitiveType::Cube, shoes);
    part("ShoeRight", {0.11f, 0.05f, 0.04f}, {0.16f, 0.1f, 0.26f}, PrimitiveType::Cube, shoes);
    part("Body", {0, 1.08f, 0}, {0.46f, 0.36f, 0.32f}, PrimitiveType::Capsule, shirt);
    part("ArmLeft", {-0.31f, 1.1f, 0}, {0.13f, 0.32f, 0.13f}, PrimitiveType::Capsule, shirt);
    part("ArmRight", {0.31f, 1.1f, 0}, {0.13f, 0.32f, 0.13f}, PrimitiveType::Capsule, shirt);
    part("Head", {0, 1.6f, 0}, {0.34f, 0.34f, 0.34f}, PrimitiveType::Sphere, skin);
    part("Cap", {0, 1.75f, 0.01f}, {0.33f, 0.05f, 0.33f}, PrimitiveType::Cylinder, cap);
    part("CapPeak", {0, 1.72f, 0.2f}, {0.26f, 0.03f, 0.16f}, PrimitiveType::Cube, cap);
}

}  // namespace

// Makes a solid block centred on a world position. Collider, navigation source and look all take
// the same size, so what blocks the player, what the navigation mesh is built from and what is
// seen agree. The root is returned for the caller to parent or to put on another layer.
GameObject* StaticBox(const std::string& name, const Vector3& centre, const Vector3& size,
                      const engine::Color& colour) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(centre);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    // The empty first argument leaves the navigation box centred on the object, as the collider
    // is.
    go->AddComponent<engine::NavMeshSource>()->SetBox({}, size);
    // The look is a child so its scale leaves the collider alone.
    AddLook(Child(go, "Look"), size)->sharedMaterial()->SetColor(colour);
    return go;
}

namespace {

// Play-screen buttons are bound by the components that own them, after the scene is built.
GameObject* Button(GameObject* parent, const std::string& name, const std::string& label) {
    // Makes a button without a click handler and gives back its object, the form in which
    // PlayScreen keeps its buttons.
    return &MakeButton(parent, name, label)->gameObject();
}

// The object must carry a Button, as the result of the lookup is dereferenced at once. Callers for
// which a button is optional test the pointer before they come here.
engine::UiEvent<>& OnClick(GameObject* button) { return button->GetComponent<engine::Button>()->onClick; }

// Builds the player's state machine: a base layer for whole-body actions and a second layer for
// climbing. The parameter names are the link to the gameplay components, which set them by string,
// so a rename has to be made on both sides.
std::shared_ptr<const engine::AnimatorController> PlayerAnimations() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Player";
    c->AddBool("IsSmoking").AddTrigger("Drink").AddTrigger("Throw").AddTrigger("JumpCar");
    c->AddTrigger("SpiderReach").AddTrigger("JumpToPoint").AddTrigger("MountJump").AddBool("Cheering");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.0f);
    base.AddState("Smoking", 2.0f);
    // The number is the state's length in seconds, and the false marks a state that plays through
    // once instead of looping.
    base.AddState("Drink", 1.5f, false);
    base.AddState("Throw", 1.0f, false);
    base.AddState("JumpCar", 1.2f, false);
    base.AddTransition("Idle", "Smoking").When(engine::AnimatorConditionMode::If, "IsSmoking");
    base.AddTransition("Smoking", "Idle").When(engine::AnimatorConditionMode::IfNot, "IsSmoking");
    // Drinking and throwing start from any state, so they can interrupt smoking. The way back is
    // always through Idle: with IsSmoking still set, a drink runs its 1.5 s, returns to Idle and
    // from there goes on to Smoking again.
    base.AddAnyStateTransition("Drink").When(engine::AnimatorConditionMode::If, "Drink");
    base.AddAnyStateTransition("Throw").When(engine::AnimatorConditionMode::If, "Throw");
    // Exit time is a fraction of the state's length, so 1.0 means after the full 1.5 s. Without
    // this transition the figure would stay in the finished drink.
    base.AddTransition("Drink", "Idle").WithExitTime(1.0f);
    base.AddTransition("Throw", "Idle").WithExitTime(1.0f);
    base.AddAnyStateTransition("JumpCar").When(engine::AnimatorConditionMode::If, "JumpCar");
    base.AddTransition("JumpCar", "Idle").WithExitTime(1.0f);
    base.AddState("MountJump", 0.6f, false);
    base.AddState("Cheering", 1.0f);
    base.AddAnyStateTransition("MountJump").When(engine::AnimatorConditionMode::If, "MountJump");
    // The mount jump has two ways out. With Cheering set it leads into the cheer, which lasts
    // until the flag is cleared; without it, the exit after the full 0.6 s goes back to Idle, so a
    // jump that is not followed by a cheer does not hold the figure.
    base.AddTransition("MountJump", "Cheering").When(engine::AnimatorConditionMode::If, "Cheering");
    base.AddTransition("Cheering", "Idle").When(engine::AnimatorConditionMode::IfNot, "Cheering");
    base.AddTransition("MountJump", "Idle").WithExitTime(1.0f);
    // The climbing layer: the reach, whose length times the stretch of the hands, and the landing.
    auto& spider = c->AddLayer("Spider");
    spider.AddState("Hang", 1.0f);
    spider.AddState("SpiderReach", 0.5f, false);
    spider.AddState("JumpToPoint", 0.4f, false);
    // The reach has no exit of its own: the layer stays in SpiderReach until the JumpToPoint
    // trigger arrives, and only the landing, after its 0.4 s, leads back to Hang. That lets a
    // reach last as long as the movement needs.
    spider.AddAnyStateTransition("SpiderReach").When(engine::AnimatorConditionMode::If, "SpiderReach");
    spider.AddAnyStateTransition("JumpToPoint").When(engine::AnimatorConditionMode::If, "JumpToPoint");
    spider.AddTransition("JumpToPoint", "Hang").WithExitTime(1.0f);
    return c;
}

// The cat walks by "Speed", bites while "Attack" is set (each 1-s bite calls ApplyDamage halfway
// through) and pounces on "Jump" on a layer of its own.
std::shared_ptr<const engine::AnimatorController> CatAnimations() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Cat";
    c->AddFloat("Speed").AddBool("Attack").AddTrigger("Jump");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.0f);
    base.AddState("Walk", 0.8f);
    // Bite is left looping, so an Attack flag that stays set keeps causing damage once per pass.
    // The event carries only a name, which has to match the handler that is to receive it.
    base.AddState("Bite", 1.0f).AddEvent(0.5f, "ApplyDamage");
    // Both directions use the same threshold, and neither matches at exactly 0.1, where the
    // current state is kept. A speed of 0.05 rests and 2.8 walks.
    base.AddTransition("Idle", "Walk").When(Mode::Greater, "Speed", 0.1f);
    base.AddTransition("Walk", "Idle").When(Mode::Less, "Speed", 0.1f);
    // Biting can start from rest or from a walk. Once Attack is cleared the cat passes through
    // Idle, and walks on from there if Speed is still above 0.1.
    base.AddAnyStateTransition("Bite").When(Mode::If, "Attack");
    base.AddTransition("Bite", "Idle").When(Mode::IfNot, "Attack");
    // A separate layer lets the pounce play without taking the base layer out of its walk or bite.
    auto& pounce = c->AddLayer("Pounce");
    pounce.AddState("Rest", 1.0f);
    pounce.AddState("Pounce", 0.4f, false);
    // Starts from Rest rather than from any state, so a second Jump during the 0.4 s does not
    // restart a pounce halfway.
    pounce.AddTransition("Rest", "Pounce").When(Mode::If, "Jump");
    pounce.AddTransition("Pounce", "Rest").WithExitTime(1.0f);
    return c;
}

// Builds the old man's state machine. Both parameters are flags, not triggers, so the code that
// sets one also has to clear it.
std::shared_ptr<const engine::AnimatorController> OldManAnimations() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "OldMan";
    c->AddBool("isWalking").AddBool("kick");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 2.0f);
    base.AddState("Walk", 1.2f);
    // Plays once, but has no exit time: after 1.7 s the man stays at the end of the kick until
    // "kick" is cleared, and only then returns to Idle.
    base.AddState("Kick", 1.7f, false);
    base.AddTransition("Idle", "Walk").When(Mode::If, "isWalking");
    base.AddTransition("Walk", "Idle").When(Mode::IfNot, "isWalking");
    base.AddAnyStateTransition("Kick").When(Mode::If, "kick");
    base.AddTransition("Kick", "Idle").When(Mode::IfNot, "kick");
    return c;
}

// A body of boxes: each entry a local centre, a size and a colour, so a figure reads as itself
// in any renderer.
struct Part {
    // Becomes the name of the child object. Centre and size are metres in the space of the
    // figure's root.
    const char* name;
    Vector3 centre, size;
    engine::Color colour;
};
// Gives each box a child of its own, because AddLook scales the object it is given. The root stays
// unscaled, which keeps its collider and points such as the cat's mount point in metres.
void AddFigure(GameObject* go, std::initializer_list<Part> parts) {
    for (const Part& p : parts) AddLook(Child(go, p.name, p.centre), p.size)->sharedMaterial()->SetColor(p.colour);
}

// A kinematic body driven by a navigation agent.
engine::NavMeshAgent* MakeWalker(GameObject* go, float speed) {
    // The agent alone is to move this body. Kinematic, without gravity and with rotation frozen,
    // it is not pushed, dropped or toppled by physics, which would otherwise work against the
    // agent's position, yet it still takes part in collision queries.
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(speed);
    return agent;
}

}  // namespace

// `size` is the inner space, and the walls stand outside it. With {12, 3, 12} the inner faces lie
// at x and z of -6 and 6, and the floor is 12.4 m square so that it reaches under the walls. The
// room is centred on the origin and open at the top.
GameObject* MakeRoom(const Vector3& size) {
    GameObject* room = GameObject::Create("Room");
    const float t = 0.2f;  // wall thickness, metres
    // The box is placed in world space and parented afterwards. The room's own object stands at
    // the origin, so world and local positions are the same here.
    auto part = [&](const std::string& name, const Vector3& centre, const Vector3& extent) {
        StaticBox(name, centre, extent)->transform().SetParent(&room->transform());
    };
    // Centred half a thickness below zero, so the walking surface is exactly y = 0, the height
    // from which the other builders measure.
    StaticBox("Floor", {0, -t * 0.5f, 0}, {size.x + 2 * t, t, size.z + 2 * t}, {0.45f, 0.33f, 0.22f, 1})
        ->transform()
        .SetParent(&room->transform());
    // The north and south walls are longer by two thicknesses and close the corners; the east and
    // west walls fit between them. For a depth of 12 this wall is centred at z = 6.1 and its inner
    // face is at 6.0.
    part("WallNorth", {0, size.y * 0.5f, size.z * 0.5f + t * 0.5f}, {size.x + 2 * t, size.y, t});
    part("WallSouth", {0, size.y * 0.5f, -size.z * 0.5f - t * 0.5f}, {size.x + 2 * t, size.y, t});
    part("WallEast", {size.x * 0.5f + t * 0.5f, size.y * 0.5f, 0}, {t, size.y, size.z});
    part("WallWest", {-size.x * 0.5f - t * 0.5f, size.y * 0.5f, 0}, {t, size.y, size.z});
    // The north and west walls can be climbed; the east wall has a window, which only gets the reach.
    const int climbable = engine::LayerMask::NameToLayer("Climbable");
    // The names must be those given above, since the result of Find is used directly. The layer
    // goes on the root, where the collider is, because that is what a climbing ray hits.
    room->transform().Find("WallNorth")->gameObject().SetLayer(climbable);
    room->transform().Find("WallWest")->gameObject().SetLayer(climbable);
    // Set so that it stands slightly proud of the east wall: in a room 12 m wide its centre is at
    // x = 5.99 and its 4 cm reach from 5.97 to 6.01. A ray from inside therefore meets the window
    // before the wall. Flush or deeper, the wall would take the hit and the Window layer would not
    // be seen.
    GameObject* window =
        StaticBox("Window", {size.x * 0.5f - 0.01f, size.y * 0.55f, 0}, {0.04f, 1.0f, 1.4f}, {0.55f, 0.8f, 0.95f, 1});
    window->SetLayer(engine::LayerMask::NameToLayer("Window"));
    window->transform().SetParent(&room->transform());
    return room;
}

// Builds the whole play canvas and returns pointers to the parts other builders need. Apart from
// the pause menu and the Home button, the buttons do nothing yet: MakePlayer, MakeVehicleRig,
// MakeCat and MakeMissionHandler bind them later, some by looking up the child names used here.
PlayScreen MakePlayScreen() {
    using scenes::Anchor;
    PlayScreen s;
    s.canvas = MakeCanvas("PlayCanvas");
    // The on-foot controls, hidden while the player drives; the car controls carry the driving input.
    s.footControls = MakePanel(s.canvas, "FootControls");
    s.carControls = MakePanel(s.canvas, "CarControls");
    s.carInput = s.carControls->AddComponent<engine::CharacterInput>();
    // The hand's buttons sit under the right thumb, round and large.
    auto round = [](GameObject* parent, const std::string& name, const std::string& label, const engine::Color& colour,
                    const engine::Vector2& at, float size) {
        // The offset is measured from the bottom right corner, so x is negative and y positive.
        // The buttons are laid out by it: GRAB starts 80 from the edge and is 220 wide, ending at
        // 300, and its neighbours begin at 330, which leaves a gap of 30.
        GameObject* b = &MakeButton(parent, name, label, {}, colour)->gameObject();
        Place(b, Anchor::BottomRight, at, {size, size});
        // A radius of half the side turns the square into a circle.
        b->GetComponent<engine::Image>()->cornerRadius = size * 0.5f;
        b->GetComponentInChildren<engine::Text>(true)->fontSize = 38;
        return b;
    };
    s.grabButton = round(s.footControls, "GrabButton", "GRAB", Palette::kPlay, {-80, 80}, 220);
    s.leaveButton = round(s.footControls, "LeaveButton", "LEAVE", Palette::kButton, {-80, 330}, 180);
    s.throwButton = round(s.footControls, "ThrowButton", "THROW", Palette::kDanger, {-330, 80}, 180);
    s.enterCarButton = round(s.footControls, "EnterCarButton", "ENTER CAR", Palette::kAccent, {-330, 330}, 180);
    // Out of the car where the grab button is on foot.
    s.exitCarButton = round(s.canvas, "ExitCarButton", "EXIT CAR", Palette::kAccent, {-80, 80}, 220);
    s.pauseButton = Button(s.canvas, "PauseButton", "PAUSE");
    Place(s.pauseButton, Anchor::TopLeft, {40, -40}, {200, 90});
    // The pause logic sits on the canvas, not on the panel it opens, so it is still active while
    // that panel is hidden.
    s.pause = s.canvas->AddComponent<OtherUIManager>();
    s.pausePanel = Child(s.canvas, "PausePanel");
    Place(s.pausePanel, Anchor::Center, {}, {800, 620});
    Look(s.pausePanel, Palette::kPanel, 36);
    Place(&MakeText(s.pausePanel, "Title", "PAUSED", 70)->gameObject(), Anchor::Top, {0, -50}, {700, 110});
    // Binds straight to s.pause, so that component has to exist before the first call. The rows
    // are 130 apart and 110 high, which leaves 20 between the buttons.
    auto pauseButton = [&](const char* name, const char* label, float y, void (OtherUIManager::*handler)()) {
        GameObject* b = Button(s.pausePanel, name, label);
        Place(b, Anchor::Center, {0, y}, {480, 110});
        OnClick(b).AddListener(s.pause, handler);
    };
    pauseButton("ResumeButton", "RESUME", 40, &OtherUIManager::Resume);
    pauseButton("PauseHomeButton", "HOME", -90, &OtherUIManager::Home);
    pauseButton("InterButton", "WATCH AD", -220, &OtherUIManager::ShowInter);
    s.pause->levelPausePanel = s.pausePanel;
    // Created hidden through the last argument, which is why it is absent from the list of objects
    // hidden at the end.
    s.loadingPanel = MakePanel(s.canvas, "LoadingPanel", false);
    Look(s.loadingPanel, Palette::kPanel);
    Place(&MakeText(s.loadingPanel, "LoadingText", "LOADING...", 60)->gameObject(), Anchor::Center, {}, {700, 120});
    s.pause->loadingPanel = s.loadingPanel;
    OnClick(s.pauseButton).AddListener(s.pause, &OtherUIManager::GamePause);
    s.hintButton = Button(s.canvas, "HintButton", "HINT");
    Place(s.hintButton, Anchor::TopRight, {-40, -40}, {220, 90});
    s.adLabel = Child(s.canvas, "AdLabel");
    Place(s.adLabel, Anchor::TopRight, {-30, -30}, {70, 40});
    Look(s.adLabel, Palette::kAccent, 10);
    // With Stretch the size is an amount added to the parent's, so {0, 0} fills the label
    // completely.
    Place(&MakeText(s.adLabel, "AdText", "AD", 26)->gameObject(), Anchor::Stretch, {}, {0, 0});
    s.timerBG = Child(s.canvas, "TimerBG");
    Place(s.timerBG, Anchor::Top, {0, -30}, {320, 100});
    Look(s.timerBG, Palette::kPanel, 24);
    s.timerText = MakeText(s.timerBG, "TimerText", "", 56);

    // Mission panels: a card in the middle of the screen with the text above its buttons.
    auto card = [&](const std::string& name, const engine::Vector2& size) {
        // The shared frame of the mission and wasted cards. Each is centred, so two cards open
        // together would cover one another.
        GameObject* c = Child(s.canvas, name);
        Place(c, Anchor::Center, {}, size);
        Look(c, Palette::kPanel, 36);
        return c;
    };
    s.missionPopup = card("MissionPopup", {1000, 520});
    Place(&MakeText(s.missionPopup, "MissionTitle", "NEW MISSION", 60)->gameObject(), Anchor::Top, {0, -30}, {900, 90});
    s.missionText = MakeText(s.missionPopup, "MissionText", "", 48);
    // Negative sizes shrink the stretched box: on the 1000 by 520 card the text gets 920 by 260,
    // moved up by 20 to leave more room for the buttons than for the title.
    Place(&s.missionText->gameObject(), Anchor::Stretch, {0, 20}, {-80, -260});
    Place(Button(s.missionPopup, "AcceptButton", "ACCEPT"), Anchor::Bottom, {-220, 50}, {380, 110});
    // The Button helper returns only the object, so the tint is applied through a lookup by name.
    // MakeMissionHandler searches for the same name to bind the click.
    s.missionPopup->transform().Find("AcceptButton")->gameObject().GetComponent<engine::Image>()->color =
        Palette::kPlay;
    Place(Button(s.missionPopup, "DeclineButton", "DECLINE"), Anchor::Bottom, {220, 50}, {380, 110});
    s.missionPopup->transform().Find("DeclineButton")->gameObject().GetComponent<engine::Image>()->color =
        Palette::kDanger;
    s.completePanel = card("MissionCompletePanel", {900, 440});
    engine::Text* done = MakeText(s.completePanel, "Title", "MISSION COMPLETE", 70);
    done->color = Palette::kPlay;
    Place(&done->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    Place(Button(s.completePanel, "ContinueButton", "CONTINUE"), Anchor::Bottom, {-220, 60}, {380, 120});
    // Home: back to the main menu (build index 1), where the level won shows the next one open.
    engine::Button* home = MakeButton(s.completePanel, "HomeButton", "HOME", [] {
        // This button brings its own handler and captures nothing, so it works without a mission
        // handler; CONTINUE beside it is bound in MakeMissionHandler.
        SoundManager::PlayBtnClick();
        engine::SceneManager::LoadScene(GameConstants::MenuSceneIndex);
    });
    Place(&home->gameObject(), Anchor::Bottom, {220, 60}, {380, 120});
    s.failPanel = card("MissionFailPanel", {900, 440});
    engine::Text* failed = MakeText(s.failPanel, "Title", "MISSION FAILED", 70);
    failed->color = Palette::kDanger;
    Place(&failed->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    Place(Button(s.failPanel, "RestartButton", "RESTART"), Anchor::Bottom, {0, 60}, {420, 120});
    // The walking stick under the left thumb.
    GameObject* stick = Child(s.canvas, "MoveStick");
    // A child of the canvas, so hiding the foot controls does not hide the stick.
    Place(stick, Anchor::BottomLeft, {90, 90}, {300, 300});
    Look(stick, {1, 1, 1, 0.18f}, 150);
    stick->AddComponent<engine::OnScreenStick>();
    GameObject* knob = Child(stick, "Knob");
    Place(knob, Anchor::Center, {}, {130, 130});
    // The knob ignores touches so that they reach the stick below it, which holds the component
    // that reads the drag. A knob that caught them would block the middle of the stick.
    Look(knob, {1, 1, 1, 0.55f}, 65)->raycastTarget = false;
    // The climb button above the hand's, the ride buttons left of it: the same round kind.
    s.climbButton = round(s.canvas, "ClimbButton", "CLIMB", Palette::kAccent, {-80, 540}, 160);
    // Getting on and getting off share one place, as they are alternatives: both begin hidden, and
    // CatAI, which receives both, decides which is shown. They should not be visible together.
    s.interactButton = round(s.canvas, "InteractButton", "RIDE", Palette::kPlay, {-330, 310}, 180);
    s.exitRideButton = round(s.canvas, "ExitRideButton", "GET OFF", Palette::kButton, {-330, 310}, 180);
    // Wasted: the player was killed by the cat; a revive for a video, or the play scene again.
    s.wastedPanel = card("WastedPanel", {900, 440});
    engine::Text* wasted = MakeText(s.wastedPanel, "WastedText", " WASTED ", 70);
    wasted->color = Palette::kDanger;
    Place(&wasted->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    Place(Button(s.wastedPanel, "WastedContinueButton", "REVIVE (VIDEO)"), Anchor::Bottom, {-220, 60}, {380, 120});
    Place(Button(s.wastedPanel, "WastedRestartButton", "RESTART"), Anchor::Bottom, {220, 60}, {380, 120});
    // Everything is built active and switched off here in one go. A new popup or situational
    // button belongs in this list, or it is on the screen from the first frame. GRAB, LEAVE and
    // THROW are left as built; their state is up to the grab component.
    for (GameObject* hidden : {s.hintButton, s.adLabel, s.timerBG, s.missionPopup, s.completePanel, s.failPanel,
                               s.enterCarButton, s.exitCarButton, s.carControls, s.pausePanel, s.climbButton,
                               s.interactButton, s.exitRideButton, s.wastedPanel})
        hidden->SetActive(false);
    return s;
}

// Adds the ad components to a finished play screen and builds the ad-break overlay on a canvas of
// its own. It has to run after MakePlayScreen, since it looks up the revive button inside the
// wasted card by name.
BrimCode::AdBreak::AdBreakManager* MakePlayScreenAds(const PlayScreen& screen) {
    using scenes::Anchor;
    // The ad-driven switches: the hint and the revive are rewarded buttons, the hint's label says
    // "AD", and the pause, mission-end and wasted cards carry the big banner while they are open.
    screen.hintButton->AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    screen.adLabel->AddComponent<BrimCode::AdsManager::EnableDisableAdLabel>();
    screen.wastedPanel->transform()
        .Find("WastedContinueButton")
        ->gameObject()
        .AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    for (GameObject* card : {screen.pausePanel, screen.completePanel, screen.failPanel, screen.wastedPanel})
        card->AddComponent<BrimCode::AdsManager::ShowHideRectBanner>();
    GameObject* canvas = MakeCanvas("AdBreakCanvas", 800);
    // The manager is a sibling of the panels it opens. Both panels start hidden, and a component
    // placed on one of them would be inactive along with it.
    auto* breaks = Child(canvas, "AdBreakManager")->AddComponent<BrimCode::AdBreak::AdBreakManager>();
    breaks->isUseFullScreen = true;
    // The short countdown: a strip at the top of the screen, over the play screen's timer.
    GameObject* main = MakePanel(canvas, "AdBreakPanel", false);
    GameObject* popup = Child(main, "AdBreakTimerPopup");
    Place(popup, Anchor::Top, {0, -150}, {900, 110});
    Look(popup, Palette::kPanel, 30);
    breaks->mainPanel = main;
    breaks->timerUiPopup = popup;
    breaks->timerText = MakeText(popup, "AdBreakTimerText", "", 48);
    // The full-screen panel: the game is frozen behind it while it counts down.
    GameObject* full = MakePanel(canvas, "AdBreakFullScreen", false);
    Look(full, {0.04f, 0.05f, 0.08f, 0.94f});
    Place(&MakeText(full, "AdBreakTitle", "AD BREAK", 90)->gameObject(), Anchor::Center, {0, 200}, {1200, 140});
    // The counter starts empty; the manager gets the text through this pointer and writes the
    // remaining time into it.
    breaks->timeCounterText = MakeText(full, "AdBreakCounterText", "", 150);
    Place(&breaks->timeCounterText->gameObject(), Anchor::Center, {0, 20}, {400, 200});
    engine::Button* tap = MakeButton(full, "TapToContinueButton", "TAP TO CONTINUE", {}, Palette::kPlay);
    Place(&tap->gameObject(), Anchor::Bottom, {0, 140}, {560, 120});
    // The button is created without a handler and bound here, so the tap goes to this manager
    // instance.
    tap->onClick.AddListener(breaks, &BrimCode::AdBreak::AdBreakManager::TapToContinue);
    full->AddComponent<BrimCode::AdsManager::ShowHideSmallBanner>()->isHideBanner = true;
    breaks->fullScreenUI = full;
    return breaks;
}

// Assembles the player at `position`, which is the point between the feet, together with the
// camera and the route line. The hand, camera and path drawer are created before the grab and
// climb components because these are handed pointers to them. The grab, leave, throw and hint
// buttons must exist; only the climb button may be null.
PlayerRig MakePlayer(const PlayScreen& screen, const Vector3& position) {
    PlayerRig rig;
    rig.player = GameObject::Create("Player");
    rig.player->SetTag("Player");
    // Cats built for this player look for it through a mask of this layer.
    rig.player->SetLayer(engine::LayerMask::NameToLayer("Player"));
    rig.player->transform().SetPosition(position);
    rig.player->AddComponent<engine::CharacterInput>();
    rig.player->AddComponent<engine::ThirdPersonController>();
    rig.anim = rig.player->AddComponent<engine::Animator>();
    rig.anim->SetRuntimeAnimatorController(PlayerAnimations());
    MakeFigure(rig.player);
    rig.hand = Child(rig.player, "HandPoint", {0.3f, 1.1f, 0.35f});
    // A child does not take over its parent's layer, so the hand point and both hands are given it
    // explicitly.
    rig.hand->SetLayer(rig.player->layer());
    rig.health = rig.player->AddComponent<engine::HealthController>();
    // A dead player's figure lies face down on the floor, so any renderer tells the state apart;
    // it stands again when the player lives again.
    {
        // The listeners below are stored in the health component and may run when the figure is
        // already gone. This reference then tests false and they return without touching it, where
        // a plain pointer would dangle.
        engine::Ref<GameObject> look(&rig.player->transform().Find("Look")->gameObject());
        rig.health->AddDeathListener([look] {
            if (!look) return;
            // Turning 90 degrees about x tips the figure forwards around its feet. The 0.2 m lift
            // makes up for the body's depth of 0.32 m, half of which would otherwise sink into the
            // floor. Only the look moves, so the player's position and collision stay as they
            // were.
            look->transform().SetLocalPosition({0, 0.2f, 0});
            look->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
        });
        rig.health->AddReviveListener([look] {
            if (!look) return;
            // Zero offset and no rotation are the values the look was created with, so this undoes
            // the death pose completely.
            look->transform().SetLocalPosition({});
            look->transform().SetLocalRotation(engine::Quaternion::identity());
        });
    }
    GameObject* rightHand = Child(rig.player, "RightHand", {0.3f, 1.0f, 0.1f});
    GameObject* leftHand = Child(rig.player, "LeftHand", {-0.3f, 1.0f, 0.1f});
    // These hands are separate from the figure's arms and are handed to the climb controller
    // below, which needs objects it can move on their own. They have no children, so scaling them
    // directly affects nothing else.
    for (GameObject* h : {rightHand, leftHand}) {
        h->SetLayer(rig.player->layer());
        AddLook(h, {0.12f, 0.12f, 0.12f})->sharedMaterial()->SetColor({0.98f, 0.8f, 0.65f, 1});
    }

    GameObject* cam = GameObject::Create("Main Camera");
    // The car camera carries the same tag, so whichever of the two is active counts as the main
    // camera.
    cam->SetTag("MainCamera");
    rig.camera = cam->AddComponent<engine::Camera>();
    rig.follow = cam->AddComponent<engine::FollowCamera>();
    rig.follow->target = rig.player;

    // A separate object at the origin rather than a child of the player, so the drawn route does
    // not move or turn with the player.
    rig.pathDrawer = GameObject::Create("PathDrawer");
    rig.pathDrawer->AddComponent<engine::LineRenderer>();
    rig.pathDrawer->AddComponent<PathDrawer>();

    PlayerGrabRaycast* g = rig.grab = rig.player->AddComponent<PlayerGrabRaycast>();
    g->handPoint = rig.hand;
    g->grabButton = screen.grabButton;
    g->leaveButton = screen.leaveButton;
    g->throwButton = screen.throwButton;
    g->HintBtn = screen.hintButton;
    g->AdLabel = screen.adLabel;
    g->TimerBG = screen.timerBG;
    g->playerCamera = rig.camera;
    g->followCamera = rig.follow;
    g->pathDrawer = rig.pathDrawer;
    g->Lightning = Child(rig.player, "Lightning", {0, 1, 0})->AddComponent<engine::ParticleSystem>();
    // Matches the layer MakePickable puts on its roots. An object on a different layer cannot be
    // found by the grab ray, even if it has a Pickables component.
    g->grabbableLayer = engine::LayerMask::GetMask({"Grabbable"});
    OnClick(screen.grabButton).AddListener(g, &PlayerGrabRaycast::GrabObject);
    OnClick(screen.leaveButton).AddListener(g, &PlayerGrabRaycast::LeaveObject);
    OnClick(screen.throwButton).AddListener(g, &PlayerGrabRaycast::Throwing);
    OnClick(screen.hintButton).AddListener(g, &PlayerGrabRaycast::HintClick);

    SpiderClimbController* climb = rig.climb = rig.player->AddComponent<SpiderClimbController>();
    climb->playerCamera = rig.camera;
    climb->anim = rig.anim;
    climb->spiderButton = screen.climbButton;
    // Both layers are included because a window also answers the climb button.
    // SpiderClimbController receives one mask, so telling a wall from a window is left to the
    // layer of the object hit.
    climb->climbableLayer = engine::LayerMask::GetMask({"Climbable", "Window"});
    climb->rightHand = rightHand;
    climb->leftHand = leftHand;
    if (screen.climbButton) OnClick(screen.climbButton).AddListener(climb, &SpiderClimbController::SpiderClimbButton);
    return rig;
}

// Makes one small object that can be picked up, centred on `position`; on the floor that means y =
// 0.15, half its size. The kind selects colour, flags, default tag and extra children. `pieces`
// matters only for Breakable, and zero or less gives an empty holder.
Pickables* MakePickable(PickableKind kind, const Vector3& position, const std::string& name, const std::string& tag,
                        int pieces) {
    const float size = 0.3f;  // metres
    GameObject* go = GameObject::Create(name);
    go->SetLayer(engine::LayerMask::NameToLayer("Grabbable"));
    go->transform().SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetSize({size, size, size});
    go->AddComponent<engine::Rigidbody>()->SetMass(0.5f);
    auto* p = go->AddComponent<Pickables>();
    // Two looks in the same place, one for the object lying about and one for it in the hand.
    // Neither is hidden here; switching between them is left to Pickables.
    p->meshParent = AddLook(Child(go, "Look"), {size, size, size});
    p->meshInHand = AddLook(Child(go, "LookInHand"), {size, size, size});
    // Each kind has its own colour, so the player can tell them apart.
    static const engine::Color kColours[] = {{0.3f, 0.55f, 0.85f, 1},
                                             {0.95f, 0.95f, 0.92f, 1},
                                             {0.6f, 0.3f, 0.85f, 1},
                                             {0.95f, 0.78f, 0.2f, 1},
                                             {0.85f, 0.85f, 0.8f, 1}};
    // Indexed by the kind's numeric value, so the colour table needs an entry for each
    // PickableKind in the enum's order. A new kind needs a colour there as well as a case in the
    // switch. Each look has its own material, hence the loop over both.
    for (engine::Renderer* r : {p->meshParent.get(), p->meshInHand.get()})
        r->sharedMaterial()->SetColor(kColours[static_cast<int>(kind)]);
    switch (kind) {
        case PickableKind::Ordinary:
            break;
        case PickableKind::Cigarette:
            p->isCigratte = true;
            go->SetTag("Cigarette");
            Child(go, "Smoke", {0, size * 0.5f, 0})->AddComponent<engine::ParticleSystem>();
            break;
        case PickableKind::MagicDrink:
            p->isMagicalDrink = true;
            go->SetTag("Drink");
            break;
        case PickableKind::VideoLocked:
            p->isPickOnVideoAd = true;
            break;
        case PickableKind::Breakable: {
            p->isBreakable = true;
            GameObject* holder = Child(go, "Breakables");
            p->Breakables = holder;
            // Pieces start inside the whole object's (invisible) box; they must not be thrown out
            // of it, only fall.
            const int pieceLayer = engine::LayerMask::NameToLayer("Pieces");
            // This is a rule between two layers and not between two objects: from now on pieces
            // pass through all grabbable things, not just the one they came from. Repeating the
            // call for each breakable changes nothing further.
            engine::Physics::IgnoreLayerCollision(pieceLayer, go->layer(), true);
            for (int i = 0; i < pieces; ++i) {
                // Two by two by n: x from bit 0, z from bit 1, layers upwards.
                const float x = (static_cast<float>(i % 2) - 0.5f) * size * 0.5f;
                // Piece 5 as an example: 5 % 2 is 1, so x = 0.5 * 0.15 = 0.075; (5 / 2) % 2 is 0,
                // so z = -0.075. Pieces are 0.15 wide, so four of them fill the 0.3 by 0.3 base
                // without overlapping.
                const float z = (static_cast<float>((i / 2) % 2) - 0.5f) * size * 0.5f;
                // The whole-number division is intended, as it counts finished layers of four.
                // Pieces 0 to 3 sit at -0.25 * 0.15 = -0.0375 and pieces 4 to 7 at 0.75 * 0.15 =
                // 0.1125, exactly one piece height above. From piece 8 on the stack rises past the
                // top of the whole object.
                const float y = (static_cast<float>(i / 4) - 0.25f) * size * 0.5f;  // NOLINT(bugprone-integer-division)
                GameObject* piece = Child(holder, "Piece" + std::to_string(i), {x, y, z});
                piece->SetLayer(pieceLayer);
                // The pieces have bodies and colliders of their own, so each falls separately,
                // while the common holder lets Pickables handle them as one object.
                piece->AddComponent<engine::BoxCollider>()->SetSize({size * 0.5f, size * 0.5f, size * 0.5f});
                piece->AddComponent<engine::Rigidbody>()->SetMass(0.1f);
                AddLook(Child(piece, "Look"), {size * 0.5f, size * 0.5f, size * 0.5f});
            }
            break;
        }
    }
    p->hitParticle = Child(go, "HitEffect")->AddComponent<engine::ParticleSystem>();
    // Comes last so that a given tag replaces the one set by the kind. A cigarette with another
    // tag keeps its flag and its smoke; an empty tag leaves the kind's choice in place.
    if (!tag.empty()) go->SetTag(tag);
    return p;
}

// Builds a cat that works with or without a screen and a player; either may be null, and the
// matching fields are then left at their defaults. With several cats on one screen each adds its
// listeners to the same buttons, so a click reaches all of them and CatAI has to decide whether it
// is meant.
CatAI* MakeCat(const Vector3& position, const PlayScreen* screen, const PlayerRig* player, bool attackMode) {
    GameObject* cat = GameObject::Create("Cat");
    cat->SetLayer(engine::LayerMask::NameToLayer("Cat"));
    cat->transform().SetPosition(position);
    auto* box = cat->AddComponent<engine::BoxCollider>();
    // The box spans heights 0.04 to 0.40 m: it stays just clear of the floor and is long along z,
    // the way the cat faces.
    box->SetCenter({0, 0.22f, 0});
    box->SetSize({0.3f, 0.36f, 0.7f});
    MakeWalker(cat, 2.8f);
    auto* anim = cat->AddComponent<engine::Animator>();
    anim->SetRuntimeAnimatorController(CatAnimations());
    auto* audio = cat->AddComponent<engine::AudioSource>();
    audio->clip = engine::AudioClip::Create("Meow", 0.6f);
    audio->playOnAwake = false;  // the cat's meow loop plays it
    // Ginger and white, low and long: nothing else in the house is built like it.
    AddFigure(cat, {{"Body", {0, 0.22f, 0}, {0.28f, 0.26f, 0.6f}, {0.93f, 0.52f, 0.16f, 1}},
                    {"Head", {0, 0.36f, 0.36f}, {0.22f, 0.2f, 0.2f}, {0.97f, 0.95f, 0.9f, 1}},
                    {"Tail", {0, 0.4f, -0.38f}, {0.06f, 0.3f, 0.06f}, {0.93f, 0.52f, 0.16f, 1}}});
    auto* ai = cat->AddComponent<CatAI>();
    ai->catAudio = audio;
    ai->isAttackMode = attackMode;
    // At 0.4 m this is the top of the collider, so a rider sits on the cat's back. The cat's root
    // is unscaled, so the offset is true metres.
    ai->mountPoint = Child(cat, "MountPoint", {0, 0.4f, 0});
    // The layers that can stand between the cat and the player. Climbable and Window are named
    // because climbable walls and windows are moved off Default; with Default alone the cat would
    // see through them.
    ai->obstructionLayer = engine::LayerMask::GetMask({"Default", "Climbable", "Window"});
    if (player) {
        ai->ActivePlayer = player->player;
        ai->playerLayer = engine::LayerMask::GetMask({"Player"});
        // Seeing and biting use the same mask here, since the player is the cat's only target.
        ai->attackLayer = ai->playerLayer;
    }
    if (screen) {
        ai->interactButton = screen->interactButton;
        ai->exitButton = screen->exitRideButton;
        ai->WastedPanel = screen->wastedPanel;
        // The interact button passes the player; both are held by safe reference.
        engine::Ref<CatAI> self(ai);
        // Without a player this is an empty reference, and the click then passes null to
        // MountPlayer. The object is looked up at the time of the click, so a player destroyed in
        // between is not touched.
        engine::Ref<GameObject> rider(player ? player->player : nullptr);
        if (screen->interactButton)
            OnClick(screen->interactButton).AddListener([self, rider] {
                if (self) self->MountPlayer(rider.get());
            });
        if (screen->exitRideButton) OnClick(screen->exitRideButton).AddListener(ai, &CatAI::UnmountPlayer);
        // The two names have to match the buttons MakePlayScreen puts on the wasted card, because
        // the lookup result is used directly. The card is hidden at this point, which does not
        // prevent its buttons from being bound.
        if (screen->wastedPanel) {
            auto button = [&](const char* name) {
                return screen->wastedPanel->transform().Find(name)->gameObject().GetComponent<engine::Button>();
            };
            button("WastedContinueButton")->onClick.AddListener(ai, &CatAI::Continue);
            button("WastedRestartButton")->onClick.AddListener(ai, &CatAI::Restart);
        }
    }
    return ai;
}

// Builds the old man standing on `position`, walking at less than half the cat's speed, and tells
// his AI which player to deal with.
OldManAI* MakeOldMan(const Vector3& position, GameObject* player) {
    GameObject* man = GameObject::Create("OldMan");
    man->transform().SetPosition(position);
    auto* capsule = man->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.75f);
    // Half the height of 1.75 m, so the capsule's lower end is at the man's feet.
    capsule->SetCenter({0, 0.875f, 0});
    MakeWalker(man, 1.2f);
    man->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(OldManAnimations());
    // Tall, grey-haired, in a brown cardigan, with a stick.
    AddFigure(man, {{"Legs", {0, 0.45f, 0}, {0.4f, 0.9f, 0.3f}, {0.3f, 0.3f, 0.35f, 1}},
                    {"Cardigan", {0, 1.2f, 0}, {0.5f, 0.6f, 0.32f}, {0.45f, 0.3f, 0.18f, 1}},
                    {"Head", {0, 1.62f, 0}, {0.26f, 0.26f, 0.26f}, {0.85f, 0.85f, 0.85f, 1}},
                    {"Stick", {0.32f, 0.5f, 0.15f}, {0.04f, 1.0f, 0.04f}, {0.25f, 0.15f, 0.08f, 1}}});
    auto* ai = man->AddComponent<OldManAI>();
    ai->player = player;
    return ai;
}

// Adds the enter and exit logic to the player and gives it both sets of things to switch between:
// camera and controls on foot, camera and controls in the car. It needs a finished rig, as it
// takes the camera and the animator from it. The component is returned so that the scene can set
// the vehicle on offer.
CarEnterExitSystem* MakeVehicleRig(const PlayScreen& screen, const PlayerRig& rig) {
    auto* v = rig.player->AddComponent<CarEnterExitSystem>();
    v->footController = rig.player;
    v->footCamera = &rig.camera->gameObject();
    // Only the foot-control panel is passed, not the whole canvas, so the pause button and the
    // exit button survive the switch to driving.
    v->footCanvas = screen.footControls;
    GameObject* carCam = GameObject::Create("CarCamera");
    carCam->SetTag("MainCamera");
    carCam->AddComponent<engine::Camera>();
    carCam->AddComponent<engine::CarCamera>();
    // Hidden from the start, so the on-foot camera is the scene's main camera.
    carCam->SetActive(false);
    v->carCamera = carCam;
    v->carCanvas = screen.carControls;
    v->enterBtn = screen.enterCarButton;
    v->exitBtn = screen.exitCarButton;
    v->playerAnimator = rig.anim;
    OnClick(screen.enterCarButton).AddListener(v, &CarEnterExitSystem::EnterCar);
    OnClick(screen.exitCarButton).AddListener(v, &CarEnterExitSystem::ExitCar);
    return v;
}

// Builds a car standing on `position` and turned by `yaw` degrees. `input` is what the car is
// driven with; PlayScreen's carInput, on the car controls, is made for this.
GameObject* MakeCar(const std::string& name, const Vector3& position, float yaw, engine::CharacterInput* input) {
    GameObject* car = GameObject::Create(name);
    car->transform().SetPositionAndRotation(position, engine::Quaternion::Euler(0, yaw, 0));
    const Vector3 body{1.8f, 1.4f, 4.2f};  // metres
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->SetSize(body);
    // Raised by half the body's height of 1.4 m, so the car's origin lies on the ground between
    // its wheels and the exits can be given from there.
    box->SetCenter({0, body.y * 0.5f, 0});
    car->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
    car->AddComponent<engine::CarController>()->input = input;
    AddLook(Child(car, "Look", {0, body.y * 0.5f, 0}), body)->sharedMaterial()->SetColor({0.2f, 0.35f, 0.8f, 1});
    // A child of its own, because the zone needs a different tag and layer from the solid body. On
    // Ignore Raycast the large invisible box does not stop rays aimed at things beside the car.
    GameObject* zone = Child(car, "EnterZone", {0, 0.9f, 0});
    zone->SetTag("Car");
    zone->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
    auto* trigger = zone->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    // Comes to 4.2 by 5.8 m: 1.2 m beyond each side of the body and 0.8 m beyond front and back.
    // The centre at 0.9 with a height of 1.8 makes it start at the ground.
    trigger->SetSize({body.x + 2.4f, 1.8f, body.z + 1.6f});
    auto* data = car->AddComponent<CarData>();
    GameObject* driver = Child(car, "Driver", {-0.4f, 0.9f, 0.2f});
    AddLook(Child(driver, "Look"), {0.4f, 0.8f, 0.4f})->sharedMaterial()->SetColor({0.95f, 0.55f, 0.2f, 1});
    // The driver figure is part of the car from the start but hidden; CarData holds it so that it
    // can be shown when someone is at the wheel.
    driver->SetActive(false);
    data->driverCharacter = driver;
    // Exits half a metre up, so the ray along the car's side clears the floor; the player drops
    // onto it.
    data->leftExit = Child(car, "LeftExit", {-(body.x * 0.5f + 0.9f), 0.5f, 0});
    data->rightExit = Child(car, "RightExit", {body.x * 0.5f + 0.9f, 0.5f, 0});
    data->exitPoint = Child(car, "ExitPoint", {0, 0.5f, -(body.z * 0.5f + 1.2f)});
    return car;
}

// Returns a factory instead of an object: each call builds a new mission with its own zone, points
// and item, so a mission can be offered again from a fresh state. The setup is captured by value
// because the factory runs long after the caller's list is gone.
engine::Prefab MissionPrefab(const MissionSetup& setup) {
    return [setup]() -> GameObject* {
        GameObject* go = GameObject::Create("Mission");
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The mission's root stays at the origin and the trigger is moved to the drop point by its
        // centre. The setup's points can thus be used both as local offsets and as world
        // positions.
        box->SetCenter(setup.dropPoint);
        box->SetSize(setup.zoneSize);
        auto* m = go->AddComponent<Missions>();
        m->missionType = setup.type;
        m->timer = setup.timer;
        m->breakTarget = setup.breakTarget;
        m->isdropMission = setup.isdropMission;
        m->requiredTag = setup.requiredTag;
        m->SpawnPoint = Child(go, "SpawnPoint", setup.spawnPoint);
        m->firstTargetPoint = Child(go, "FirstTargetPoint", setup.pickPoint);
        m->secondTargetPoint = Child(go, "SecondTargetPoint", setup.dropPoint);
        // Only a carry mission brings an item, and only when the setup asks for one; otherwise
        // something already in the scene has to serve. The item gets the required tag, so it is
        // one the mission accepts.
        if (setup.type == Missions::MissionType::PickAndDrop && setup.withItem) {
            Pickables* item = MakePickable(PickableKind::Ordinary, setup.pickPoint, "MissionItem", setup.requiredTag);
            // As a child of the mission the item disappears with it, so a repeated mission does
            // not leave extra boxes behind.
            item->transform().SetParent(&go->transform());
        }
        return go;
    };
}

// Creates the mission handler, fills it with the missions in the order given and binds the buttons
// of the three mission cards. An empty list is accepted and leaves it with nothing to offer.
MissionHandler* MakeMissionHandler(const PlayScreen& screen, GameObject* player,
                                   const std::vector<std::pair<std::string, MissionSetup>>& missions) {
    GameObject* go = GameObject::Create("MissionHandler");
    auto* h = go->AddComponent<MissionHandler>();
    for (const auto& [text, setup] : missions) {
        // Texts and prefabs are parallel lists matched by index, so an entry must be added to both
        // in the same step.
        h->missionTexts.push_back(text);
        h->missionPrefabs.push_back(MissionPrefab(setup));
    }
    h->missionPopup = screen.missionPopup;
    h->missionTextUI = screen.missionText;
    h->MissionCompPanel = screen.completePanel;
    h->MissionFailPanel = screen.failPanel;
    h->timerText = screen.timerText;
    h->player = player;
    auto button = [](GameObject* panel, const char* name) {
        return panel->transform().Find(name)->gameObject().GetComponent<engine::Button>();
    };
    // The names are those MakePlayScreen gives its buttons. They are used without a check, so
    // renaming one there has to be followed here.
    button(screen.missionPopup, "AcceptButton")->onClick.AddListener(h, &MissionHandler::AcceptMission);
    button(screen.missionPopup, "DeclineButton")->onClick.AddListener(h, &MissionHandler::DeclineMission);
    button(screen.completePanel, "ContinueButton")->onClick.AddListener(h, &MissionHandler::ContinueGame);
    button(screen.failPanel, "RestartButton")->onClick.AddListener(h, &MissionHandler::RestartMission);
    return h;
}

// Supplies the templates for the bare room and leaves the choice to the other overload. Only
// places, kinds and the carry and television texts matter here, because timers and the number of
// breaks are replaced there.
std::vector<std::pair<std::string, MissionSetup>> MissionsFor(int mode, int level) {
    MissionSetup carry;
    carry.isdropMission = true;
    carry.spawnPoint = {-2, 0, -2};
    // 0.15 is half a pickable's size, so the box rests on the floor. The drop point is higher, at
    // 0.5, because it is also the centre of the trigger.
    carry.pickPoint = {-4, 0.15f, -4};
    carry.dropPoint = {4, 0.5f, -4};
    MissionSetup smash;
    smash.type = Missions::MissionType::BreakMissions;
    smash.spawnPoint = {0, 0, -1};
    MissionSetup tv;
    tv.type = Missions::MissionType::BreakTV;
    tv.spawnPoint = {1, 0, 1};
    return MissionsFor(
        mode, level,
        {{"Carry the box to the drop zone", carry}, {"Smash three things", smash}, {"Break the television", tv}});
}

// Turns templates into the missions of one mode and level. The first template of each type is
// used, then copied with a new timer and, for smashing, a new target and text. A type missing from
// `base` is skipped, so the result can be shorter than the mode's usual set, or empty.
std::vector<std::pair<std::string, MissionSetup>> MissionsFor(
    int mode, int level, const std::vector<std::pair<std::string, MissionSetup>>& base) {
    // Keeps the sums below in range: a negative level would lower the smash target below three and
    // make (i + level) % 3 negative, which would fall into the default case.
    if (level < 0) level = 0;
    const std::pair<std::string, MissionSetup>* kinds[3] = {nullptr, nullptr, nullptr};
    for (const auto& m : base) {
        // After the cast a negative type becomes a very large number, so the single test k < 3
        // rejects values on both sides.
        const auto k = static_cast<std::size_t>(m.second.type);
        // Points into `base`, which outlives this call; what is returned are copies. Later
        // templates of the same type are ignored.
        if (k < 3 && !kinds[k]) kinds[k] = &m;
    }
    const auto* carry = kinds[static_cast<int>(Missions::MissionType::PickAndDrop)];
    const auto* smash = kinds[static_cast<int>(Missions::MissionType::BreakMissions)];
    const auto* tv = kinds[static_cast<int>(Missions::MissionType::BreakTV)];
    std::vector<std::pair<std::string, MissionSetup>> set;
    auto carryOffer = [&](float seconds) {
        if (!carry) return;
        set.push_back(*carry);
        set.back().second.timer = seconds;
    };
    auto smashOffer = [&](int target, float seconds) {
        if (!smash) return;
        MissionSetup m = smash->second;
        m.breakTarget = target;
        m.timer = seconds;
        // The text is written anew from the target, as the template's wording would be wrong once
        // the number changes: a target of 3 gives "Smash three things", 5 gives "Smash 5 things".
        set.emplace_back(target == 3 ? "Smash three things" : "Smash " + std::to_string(target) + " things", m);
    };
    auto tvOffer = [&](float seconds) {
        if (!tv) return;
        set.push_back(*tv);
        set.back().second.timer = seconds;
    };
    switch (mode) {
        case 1: {  // the smash party: breaking only, more breaks and less time each level
            // Level 0 has 90 s, level 2 has 70 s, and from level 5 on it stays at 40 s. The target
            // has no such limit: level 5 asks for 8 breaks and each further level for one more in
            // the same time.
            const float seconds = std::max(40.0f, 90.0f - 10.0f * static_cast<float>(level));
            smashOffer(3 + level, seconds);
            tvOffer(seconds);
            break;
        }
        case 2:  // the television night: one mission, one minute
            // The level plays no part in this mode.
            tvOffer(60);
            break;
        default: {  // the house: all three, each level starting one further on and shorter
            // 120 s at level 0, 105 s at level 1, and 45 s from level 5 on. Modes with no case of
            // their own also end up here.
            const float seconds = std::max(45.0f, 120.0f - 15.0f * static_cast<float>(level));
            for (int i = 0; i < 3; ++i) {
                // Rotates the starting point: level 0 offers carry, smash, television; level 1
                // smash, television, carry; level 2 television, carry, smash; level 3 is back at
                // the first order.
                switch ((i + level) % 3) {
                    case 0:
                        carryOffer(seconds);
                        break;
                    case 1:
                        smashOffer(3, seconds);
                        break;
                    default:
                        tvOffer(seconds);
                        break;
                }
            }
            break;
        }
    }
    return set;
}

// The props the store can unlock, with the places where they stand. The list is created on first
// use and lives until the program ends, so the returned reference can be kept.
const std::vector<StoreProp>& StoreProps() {
    // The leading number is what the unlock state is asked by. Entries may be reordered freely,
    // but a changed number would tie the prop to a different unlock.
    static const std::vector<StoreProp> props{{1, "FlowerPot", PickableKind::Breakable, {-4.5f, 0.15f, 0}},
                                              {2, "Lamp", PickableKind::Ordinary, {-4.5f, 0.15f, 1.5f}},
                                              {3, "Teapot", PickableKind::Breakable, {4.5f, 0.15f, 0}},
                                              {4, "Clock", PickableKind::Ordinary, {4.5f, 0.15f, 1.5f}},
                                              {5, "GoldenTrophy", PickableKind::Ordinary, {0, 0.15f, -5}}};
    return props;
}

// Puts together the simple one-room play scene from the builders above, using the vehicle, map,
// mode and level stored in the player's preferences.
void BuildBareRoomScene(engine::Scene& /*scene*/) {
    GameObject::Create("GamePlayRoot");
    MakeRoom({12, 3, 12});
    // The screen has to precede the player, and the player the cat, vehicle rig and mission
    // handler. The struct itself is only a set of pointers; the objects belong to the scene and
    // outlast this function.
    const PlayScreen screen = MakePlayScreen();
    MakePlayScreenAds(screen);
    const PlayerRig rig = MakePlayer(screen, {0, 0, 0});
    MakeCat({4, 0, 4}, &screen, &rig, true);
    MakeOldMan({5, 0, -5}, rig.player);
    // The vehicle chosen in the garage is the one the scene offers.
    MakeVehicleRig(screen, rig)->offeredVehicle = PlayerPrefsHolder::SelectedVehicle();

    MakeSoundRig();

    // One pickable of each kind, in a row 1.5 m apart and resting on the floor.
    MakePickable(PickableKind::Ordinary, {-3, 0.15f, 3}, "Vase");
    MakePickable(PickableKind::Cigarette, {-1.5f, 0.15f, 3}, "Cigarette");
    MakePickable(PickableKind::MagicDrink, {0, 0.15f, 3}, "MagicDrink");
    MakePickable(PickableKind::VideoLocked, {1.5f, 0.15f, 3}, "GoldenVase");
    MakePickable(PickableKind::Breakable, {3, 0.15f, 3}, "Plate");
    // Props bought in the store for this map stand in the house.
    const int map = PlayerPrefsHolder::SelectedMap();
    // Unlocks are kept per map, so the same prop can be present on one map and absent on another.
    // The places lie off the row above and the mission points, so bought props do not start inside
    // other objects.
    for (const StoreProp& p : StoreProps())
        if (PlayerPrefsHolder::IsPropUnlocked(map, p.id)) MakePickable(p.kind, p.position, p.name);

    // The mode and level chosen in the menu pick the missions.
    MakeMissionHandler(screen, rig.player,
                       MissionsFor(PlayerPrefsHolder::SelectedMode(), PlayerPrefsHolder::SelectedLvl()));
}

}  // namespace scenes
