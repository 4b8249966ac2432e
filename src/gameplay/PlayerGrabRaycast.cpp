/*
 * Offers whatever grabbable object lies under the screen centre while the hand is empty, then
 * carries it until it is dropped, thrown, drunk or destroyed. DetectObject chooses the object,
 * Grab switches its physics off and parents it to the hand, and LeaveObject or ThrowObject
 * switches the physics back on before EmptyHand clears the references. Aiming writes heldObject as
 * well, so isHolding is what tells a carried object from one merely aimed at. Throws, drinks and
 * rewarded grabs finish later, in coroutines or callbacks, and therefore check the hand again
 * before acting.
 */
#include "gameplay/PlayerGrabRaycast.h"

#include "ads/AdCallController.h"
#include "game_flow/ClipsContainer.h"
#include "game_flow/RewardNotice.h"
#include "game_flow/SoundManager.h"
#include "gameplay/CatAI.h"
#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "platform/anim/Animator.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"

namespace Debug = engine::Debug;
using BrimCode::AdsManager::AdCallController;

namespace {

// Unset references are skipped, so a scene may leave out any of these buttons or panels.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void PlayerGrabRaycast::Awake() {
    instance.Register(this);
    // Invoke in Start finds SetCam by this name, so the two strings must stay equal.
    RegisterMethod("SetCam", &PlayerGrabRaycast::SetCam);
}

void PlayerGrabRaycast::Start() {
    anim = GetComponentInChildren<engine::Animator>(true);
    Show(grabButton, false);
    Show(leaveButton, false);
    Show(throwButton, false);
    const int player = PlayerLayerNumber();
    engine::Physics::IgnoreLayerCollision(player, player, true);
    Invoke("SetCam", 0.5f);
    // Said once here rather than skipped silently every frame.
    if (!playerCamera) Debug::LogWarning("PlayerGrabRaycast: no playerCamera set; nothing can be aimed at");
    if (!handPoint) Debug::LogWarning("PlayerGrabRaycast: no handPoint set; a grabbed object stays where it is");
}

// A negative value means not looked up yet; the result is kept because DetectObject asks for it
// every frame.
int PlayerGrabRaycast::PlayerLayerNumber() {
    if (playerLayer_ < 0) playerLayer_ = engine::LayerMask::NameToLayer("Player");
    return playerLayer_;
}

void PlayerGrabRaycast::SetCam() {
    if (!followCamera) followCamera = engine::FindObjectOfType<engine::FollowCamera>();
    // Distance, height and field of view for normal play. DrinkRoutine eases back to the same
    // three numbers, so change them in both places.
    if (followCamera) followCamera->SetCameraValues(2.8f, 1.61f, 50.0f);
}

void PlayerGrabRaycast::Update() {
    // An object destroyed in the hand (a mission's object goes with its mission on restart,
    // completion or a newer mission) leaves nothing to drop or throw; the hand is emptied so
    // that aiming resumes, rather than staying full for the rest of the scene.
    if (isHolding && !heldObject) {
        Debug::Log("PlayerGrabRaycast: the carried object is gone; the hand is empty again");
        EmptyHand();
        Show(pathDrawer, false);
        if (anim) anim->SetBool("IsSmoking", false);
    }
    // Comes after the check above, so a hand emptied there aims again in the same frame.
    if (!isHolding) DetectObject();
    mission();
}

// Runs every frame, so while the cat's mission has not started, a hint button or timer background
// switched on elsewhere is hidden again at the next Update.
void PlayerGrabRaycast::mission() {
    if (CatAI::Instance && CatAI::Instance->missionStarted) return;
    Show(HintBtn, false);
    Show(TimerBG, false);
}

void PlayerGrabRaycast::DetectObject() {
    if (!playerCamera) return;
    const engine::Vector3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                                 static_cast<float>(engine::Screen::height()) * 0.5f, 0);
    const engine::Ray ray = playerCamera->ScreenPointToRay(centre);
    engine::RaycastHit hit;
    // Every layer except the player's: with layer 8, bit 8 alone is cleared. The ray starts at the
    // camera and would otherwise stop at the character's own body.
    const int mask = ~(1 << PlayerLayerNumber());
    if (engine::Physics::Raycast(ray, hit, grabDistance, mask, engine::QueryTriggerInteraction::Ignore)) {
        engine::GameObject& target = hit.transform->gameObject();
        // Catches parts of the character that lie on another layer; the offer from the previous
        // frame is left as it was.
        if (&target == &gameObject() || target.transform().IsChildOf(transform())) return;
        Pickables* aimed = target.GetComponent<Pickables>();
        // A broken object is invisible until it is back; the aim passes it by.
        if (grabbableLayer.Contains(target.layer()) && !(aimed && aimed->isBroken)) {
            detectedObject = &target;
            // Set although nothing is in the hand yet, and not cleared when the aim moves off, so
            // test isHolding before treating heldObject as carried.
            heldObject = &target;
            Show(grabButton, true);
            Show(AdLabel, aimed && aimed->isPickOnVideoAd);
            return;
        }
    }
    detectedObject.reset();
    Show(grabButton, false);
    Show(AdLabel, false);
}

// Grabs at once, or after a rewarded video when the object asks for one. An object without a
// Pickables component is ignored even if its layer makes it grabbable.
void PlayerGrabRaycast::GrabObject() {
    if (!detectedObject || isHolding) return;
    heldObject = detectedObject;
    Pickables* p = heldObject->GetComponent<Pickables>();
    if (!p) return;
    if (!p->isPickOnVideoAd) {
        Grab();
        return;
    }
    // The reward may come after this component or the object is gone, and after the aim has
    // moved on: the action holds both by safe reference and grabs the object asked for.
    engine::Ref<PlayerGrabRaycast> self(this);
    engine::Ref<engine::GameObject> asked(heldObject);
    AdCallController::ShowRewardedVideo([self, asked] {
        if (!self || !asked || self->isHolding) return;
        self->heldObject = asked;
        self->Grab();
        // Grab can still refuse, for instance when the object broke during the video, so the
        // notice depends on the hand really being full.
        if (self->isHolding) RewardNotice::Show(" UNLOCKED: IT IS IN YOUR HAND ");
    });
}

// Expects heldObject to be set and the hand to be empty; otherwise it changes nothing. The body
// and collider found here are the ones LeaveObject and ThrowObject later restore.
void PlayerGrabRaycast::Grab() {
    if (!heldObject || isHolding) return;
    engine::GameObject& obj = *heldObject;
    Pickables* p = obj.GetComponent<Pickables>();
    if (!p || p->isBroken) return;

    Missions* mission = Missions::FindActive();
    const bool routeToDrop =
        mission && !mission->requiredTag.empty() && obj.CompareTag(mission->requiredTag) && mission->isdropMission;
    // Also hides a line that was already showing when the object is not the one a drop mission
    // wants.
    Show(pathDrawer, routeToDrop);

    heldRb = obj.GetComponent<engine::Rigidbody>();
    heldCol = obj.GetComponent<engine::Collider>();
    p->OnGrab();
    if (heldRb) {
        heldRb->SetUseGravity(false);
        // A kinematic body is not moved by forces or contacts, so it follows the hand it is
        // parented to.
        heldRb->SetIsKinematic(true);
    }
    // Keeps the carried object from pushing the player or other bodies.
    if (heldCol) heldCol->SetEnabled(false);

    if (handPoint) {
        obj.transform().SetPosition(handPoint->transform().position());
        obj.transform().SetParent(&handPoint->transform());
        // The local pose is written after parenting, so the object sits exactly on the hand point
        // whatever pose it had before.
        obj.transform().SetLocalPosition(engine::Vector3::zero());
        obj.transform().SetLocalRotation(engine::Quaternion::identity());
    }

    isHolding = true;
    if (mission) mission->PickObject(&obj);
    Show(grabButton, false);
    Show(leaveButton, true);

    if (p->isCigratte) {
        StartSmoking();
        Show(throwButton, false);
    } else if (p->isMagicalDrink) {
        Debug::Log("Drink");
        // Must come after the leave button is shown above, because MagicDrink hides it again.
        MagicDrink();
    } else {
        Show(throwButton, true);
    }
    SoundManager::PlaySfxClipSound(ClipsContainer::Pickup(), true);
}

void PlayerGrabRaycast::StartSmoking() {
    if (heldObject)
        if (auto* smoke = heldObject->GetComponentInChildren<engine::ParticleSystem>(true)) smoke->Play();
    if (anim) anim->SetBool("IsSmoking", true);
}

void PlayerGrabRaycast::StopSmoking() {
    if (heldCol) heldCol->SetEnabled(true);
    if (heldObject)
        if (auto* smoke = heldObject->GetComponentInChildren<engine::ParticleSystem>(true)) smoke->Stop();
    if (anim) anim->SetBool("IsSmoking", false);
}

// The sound and the hiding of the line happen even with an empty hand; the rest needs a carried
// object.
void PlayerGrabRaycast::LeaveObject() {
    SoundManager::PlaySfxClipSound(ClipsContainer::Drop(), true);
    Show(pathDrawer, false);
    if (!isHolding || !heldObject) return;
    engine::GameObject& obj = *heldObject;
    // Smoking is started by the isCigratte flag but stopped here by tag, so a cigarette object
    // needs both.
    if (obj.CompareTag("Cigarette")) StopSmoking();
    obj.transform().SetParent(nullptr);
    if (heldRb) {
        heldRb->SetUseGravity(true);
        heldRb->SetIsKinematic(false);
    }
    if (heldCol) heldCol->SetEnabled(true);
    if (Pickables* p = obj.GetComponent<Pickables>()) p->OnDrop();
    // Comes last because it clears heldRb and heldCol, which the steps above still use.
    EmptyHand();
}

// Only forgets the object and hides the buttons. Callers that let go of a living object must first
// unparent it and restore its physics, since the references are lost here.
void PlayerGrabRaycast::EmptyHand() {
    heldObject.reset();
    heldRb.reset();
    heldCol.reset();
    isHolding = false;
    Show(leaveButton, false);
    Show(throwButton, false);
}

void PlayerGrabRaycast::Throwing() {
    Show(pathDrawer, false);
    StartCoroutine(Throw());
    SoundManager::PlayBtnClick();
}

// The one-second wait lets the animation play before the release. The object may be dropped or
// destroyed meanwhile, so ThrowObject checks the hand again; a second press usually ends there
// too, on an empty hand.
engine::Routine PlayerGrabRaycast::Throw() {
    if (anim) anim->SetTrigger("Throw");
    co_await engine::WaitForSeconds(1.0f);
    ThrowObject();
}

void PlayerGrabRaycast::ThrowObject() {
    if (!isHolding || !heldObject) return;
    engine::GameObject& obj = *heldObject;
    // A fast body could otherwise pass through a thin collider between two physics steps.
    if (heldRb) heldRb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    obj.transform().SetParent(nullptr);
    const engine::Vector3 view = playerCamera ? playerCamera->transform().forward() : transform().forward();
    const engine::Vector3 hand = handPoint ? handPoint->transform().position() : obj.transform().position();
    // Released half a unit ahead of the hand along the view.
    obj.transform().SetPosition(hand + view * 0.5f);
    if (heldRb) {
        heldRb->SetUseGravity(true);
        // Must precede the velocity and force calls, since a kinematic body does not respond to
        // them.
        heldRb->SetIsKinematic(false);
        heldRb->SetVelocity(engine::Vector3::zero());
        heldRb->SetAngularVelocity(engine::Vector3::zero());
        // Tilts the throw up a little: a level view gives (0, 0.2, 1), about 11 degrees.
        // Normalizing keeps the impulse equal to throwForce at any view angle, so from rest the
        // speed is throwForce divided by the mass.
        const engine::Vector3 direction = (view + engine::Vector3::up() * 0.2f).normalized();
        heldRb->AddForce(direction * throwForce, engine::ForceMode::Impulse);
    }
    Pickables* p = obj.GetComponent<Pickables>();
    if (p) p->isThrown = true;  // before the body can touch anything: the next physics step
    if (heldCol) heldCol->SetEnabled(true);
    if (p) p->OnDrop();
    EmptyHand();
}

// With both buttons hidden, the player cannot drop or throw the drink through them while it is
// being drunk.
void PlayerGrabRaycast::MagicDrink() {
    Debug::Log("Magic drink1");
    StartCoroutine(DrinkRoutine());
    Show(leaveButton, false);
    Show(throwButton, false);
}

// Drinks for 3 s, grows for 1.5 s, stays large for 8 s and shrinks for 1.5 s, about 14 s in all.
// The object is optional after the first wait: if it is gone or lacks the "Drink" tag, the drop,
// camera move and lightning are skipped, but the growth still runs.
engine::Routine PlayerGrabRaycast::DrinkRoutine() {
    Debug::Log("Magic drink2");
    if (anim) anim->SetTrigger("Drink");
    co_await engine::WaitForSeconds(3.0f);
    if (isHolding && heldObject && heldObject->CompareTag("Drink")) {
        LeaveObject();
        StartCoroutine(AdjustFollowCamera(3.0f, 2.0f, 70.0f, 1.5f));
        if (Lightning) Lightning->Play();
    }
    engine::Transform& body = transform();
    const float growTime = 1.5f;  // seconds of game time
    engine::Vector3 start = body.localScale();
    // Each easing step writes, then adds the game-time delta of the frame that wrote.
    for (float t = 0; t < growTime;) {
        // Halfway, at t = 0.75, a body that started at scale 1 is at 1.75.
        body.SetLocalScale(engine::Vector3::Lerp(start, engine::Vector3::one() * 2.5f, t / growTime));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends without writing the full value, so the exact end scale is set here.
    body.SetLocalScale(engine::Vector3::one() * 2.5f);
    co_await engine::WaitForSeconds(8.0f);
    // Read again so that the shrinking starts from the scale the body has now, without a jump.
    start = body.localScale();
    for (float t = 0; t < growTime;) {
        body.SetLocalScale(engine::Vector3::Lerp(start, engine::Vector3::one(), t / growTime));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    StartCoroutine(AdjustFollowCamera(2.8f, 1.61f, 50.0f, 2.0f));
    body.SetLocalScale(engine::Vector3::one());
}

// Eases from whatever the camera shows now, so it can start from any setting. A duration of zero
// or less skips the loop and applies the target at once.
engine::Routine PlayerGrabRaycast::AdjustFollowCamera(float targetDistance, float targetHeight, float targetFOV,
                                                      float duration) {
    if (!followCamera) followCamera = engine::FindObjectOfType<engine::FollowCamera>();
    if (!followCamera) co_return;
    const float startDistance = followCamera->distance();
    const float startHeight = followCamera->height();
    const float startFOV = followCamera->fieldOfView();
    // t is game time: it grows by the delta of the frame that wrote, after the write.
    for (float t = 0; t < duration;) {
        // The camera may be destroyed during any of the frame waits, so it is checked on every
        // pass.
        if (!followCamera) co_return;
        // Going from distance 3.0 to 2.8 in 2 s, t = 0.5 gives f = 0.25 and a distance of 2.95.
        const float f = engine::Mathf::Clamp01(t / duration);
        followCamera->SetCameraValues(startDistance + f * (targetDistance - startDistance),
                                      startHeight + f * (targetHeight - startHeight),
                                      startFOV + f * (targetFOV - startFOV));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (followCamera) followCamera->SetCameraValues(targetDistance, targetHeight, targetFOV);
}

// The callback can arrive after this component is destroyed, hence the safe reference. The notice
// is shown only with a mission present, because Hint otherwise just logs an error.
void PlayerGrabRaycast::HintClick() {
    engine::Ref<PlayerGrabRaycast> self(this);
    AdCallController::ShowRewardedVideo([self] {
        if (!self) return;
        self->Hint();
        if (Missions::instance) RewardNotice::Show(" HINT: THE LINE SHOWS THE WAY ");
    });
}

void PlayerGrabRaycast::Hint() {
    SoundManager::PlayBtnClick();
    if (Missions::instance)
        Missions::instance->HintButton();
    else
        Debug::LogError("Mission not spawned yet!");
}
