#include <memory>

#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/PathDrawer.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "gameplay/SpiderClimbController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/character/HealthController.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/physics/LayerMask.h"
#include "platform/render//Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/CarCamera.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

namespace {

constexpr float kFigureScale = 0.75f;

// The player's figure, built of simple shapes under "Look": legs, body, arms, head with a cap
// whose peak points where the figure faces (+z). Drawn at three quarters of the 1.8-m capsule it
// stands in (about 1.35 m), so the house, its doors, furniture and cars read as large around a
// small character; the capsule, and so every collision, keeps its size.
void MakeFigure(GameObject* player) {
    using engine::PrimitiveType;
    const engine::Color shirt{0.95f, 0.55f, 0.2f, 1}, skin{0.96f, 0.78f, 0.64f, 1}, trousers{0.22f, 0.3f, 0.55f, 1},
        cap{0.85f, 0.2f, 0.2f, 1}, shoes{0.15f, 0.12f, 0.1f, 1};
    GameObject* look = Child(player, "Look");
    look->transform().SetLocalScale({kFigureScale, kFigureScale, kFigureScale});
    auto part = [look](const char* name, const Vector3& at, const Vector3& size, PrimitiveType shape,
                       const engine::Color& c) {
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

std::shared_ptr<const engine::AnimatorController> PlayerAnimations() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Player";
    c->AddBool("IsSmoking").AddTrigger("Drink").AddTrigger("Throw").AddTrigger("JumpCar");
    c->AddTrigger("SpiderReach").AddTrigger("JumpToPoint").AddTrigger("MountJump").AddBool("Cheering");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.0f);
    base.AddState("Smoking", 2.0f);
    base.AddState("Drink", 1.5f, false);
    base.AddState("Throw", 1.0f, false);
    base.AddState("JumpCar", 1.2f, false);
    base.AddTransition("Idle", "Smoking").When(engine::AnimatorConditionMode::If, "IsSmoking");
    base.AddTransition("Smoking", "Idle").When(engine::AnimatorConditionMode::IfNot, "IsSmoking");
    base.AddAnyStateTransition("Drink").When(engine::AnimatorConditionMode::If, "Drink");
    base.AddAnyStateTransition("Throw").When(engine::AnimatorConditionMode::If, "Throw");
    base.AddTransition("Drink", "Idle").WithExitTime(1.0f);
    base.AddTransition("Throw", "Idle").WithExitTime(1.0f);
    base.AddAnyStateTransition("JumpCar").When(engine::AnimatorConditionMode::If, "JumpCar");
    base.AddTransition("JumpCar", "Idle").WithExitTime(1.0f);
    base.AddState("MountJump", 0.6f, false);
    base.AddState("Cheering", 1.0f);
    base.AddAnyStateTransition("MountJump").When(engine::AnimatorConditionMode::If, "MountJump");
    base.AddTransition("MountJump", "Cheering").When(engine::AnimatorConditionMode::If, "Cheering");
    base.AddTransition("Cheering", "Idle").When(engine::AnimatorConditionMode::IfNot, "Cheering");
    base.AddTransition("MountJump", "Idle").WithExitTime(1.0f);
    // The climbing layer: the reach, whose length times the stretch of the hands, and the landing.
    auto& spider = c->AddLayer("Spider");
    spider.AddState("Hang", 1.0f);
    spider.AddState("SpiderReach", 0.5f, false);
    spider.AddState("JumpToPoint", 0.4f, false);
    spider.AddAnyStateTransition("SpiderReach").When(engine::AnimatorConditionMode::If, "SpiderReach");
    spider.AddAnyStateTransition("JumpToPoint").When(engine::AnimatorConditionMode::If, "JumpToPoint");
    spider.AddTransition("JumpToPoint", "Hang").WithExitTime(1.0f);
    return c;
}

}  // namespace

PlayerRig MakePlayer(const PlayScreen& screen, const Vector3& position) {
    PlayerRig rig;
    rig.player = GameObject::Create("Player");
    rig.player->SetTag("Player");
    rig.player->SetLayer(engine::LayerMask::NameToLayer("Player"));
    rig.player->transform().SetPosition(position);
    rig.player->AddComponent<engine::CharacterInput>();
    rig.player->AddComponent<engine::ThirdPersonController>();
    rig.anim = rig.player->AddComponent<engine::Animator>();
    rig.anim->SetRuntimeAnimatorController(PlayerAnimations());
    MakeFigure(rig.player);
    rig.hand = Child(rig.player, "HandPoint", {0.3f, 1.1f, 0.35f});
    rig.hand->SetLayer(rig.player->layer());
    rig.health = rig.player->AddComponent<engine::HealthController>();
    // A dead player's figure lies face down on the floor, so any renderer tells the state apart;
    // it stands again when the player lives again.
    {
        engine::Ref<GameObject> look(&rig.player->transform().Find("Look")->gameObject());
        rig.health->AddDeathListener([look] {
            if (!look) return;
            look->transform().SetLocalPosition({0, 0.2f, 0});
            look->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
        });
        rig.health->AddReviveListener([look] {
            if (!look) return;
            look->transform().SetLocalPosition({});
            look->transform().SetLocalRotation(engine::Quaternion::identity());
        });
    }
    GameObject* rightHand = Child(rig.player, "RightHand", {0.3f, 1.0f, 0.1f});
    GameObject* leftHand = Child(rig.player, "LeftHand", {-0.3f, 1.0f, 0.1f});
    for (GameObject* h : {rightHand, leftHand}) {
        h->SetLayer(rig.player->layer());
        // The fist is drawn at the end of the smaller figure's arm; the hand itself stays where
        // the climb reaches from.
        const float fist = 0.12f * kFigureScale, side = h == rightHand ? -1.0f : 1.0f;
        AddLook(Child(h, "Fist", {side * 0.07f, -0.42f, -0.1f}), {fist, fist, fist}, engine::PrimitiveType::Sphere)
            ->sharedMaterial()
            ->SetColor({0.98f, 0.8f, 0.65f, 1});
    }

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    rig.camera = cam->AddComponent<engine::Camera>();
    rig.follow = cam->AddComponent<engine::FollowCamera>();
    rig.follow->target = rig.player;
    // The camera keeps out of the house's solid parts: floors, walls, furniture and cars, not the
    // characters walking about nor the objects lying around.
    rig.follow->obstacleLayers = engine::LayerMask::GetMask({"Default", "Climbable", "Window"});
    // Looking down on the floor ahead, so the grab ray from the centre of the view meets the
    // things lying about three metres in front of the player rather than passing over them.
    rig.follow->SetOrbit(0, 25);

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
    g->grabbableLayer = engine::LayerMask::GetMask({"Grabbable"});
    OnClick(screen.grabButton).AddListener(g, &PlayerGrabRaycast::GrabObject);
    OnClick(screen.leaveButton).AddListener(g, &PlayerGrabRaycast::LeaveObject);
    OnClick(screen.throwButton).AddListener(g, &PlayerGrabRaycast::Throwing);
    OnClick(screen.hintButton).AddListener(g, &PlayerGrabRaycast::HintClick);

    SpiderClimbController* climb = rig.climb = rig.player->AddComponent<SpiderClimbController>();
    climb->playerCamera = rig.camera;
    climb->anim = rig.anim;
    climb->spiderButton = screen.climbButton;
    climb->climbableLayer = engine::LayerMask::GetMask({"Climbable", "Window"});
    climb->rightHand = rightHand;
    climb->leftHand = leftHand;
    if (screen.climbButton) OnClick(screen.climbButton).AddListener(climb, &SpiderClimbController::SpiderClimbButton);
    return rig;
}

CarEnterExitSystem* MakeVehicleRig(const PlayScreen& screen, const PlayerRig& rig) {
    auto* v = rig.player->AddComponent<CarEnterExitSystem>();
    v->footController = rig.player;
    v->footCamera = &rig.camera->gameObject();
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
}  // namespace scenes
