/*
 * While no climb runs, Update casts the aim ray and leaves its result in targetPoint, isWindow and
 * canClimb. The button starts Climb only when that result allows it. Climb raises isClimbing,
 * which stops the aiming, so the target holds still for the whole routine until EndClimb lowers
 * the flag again.
 */
#include "gameplay/SpiderClimbController.h"

#include <string>

#include "game_flow/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using engine::Vector3;

namespace {

// AimCheck calls this on every aiming frame, so SetActive is reached only on a real change.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void SpiderClimbController::Start() {
    if (rightHand) originalRightHandPos = rightHand->transform().localPosition();
    if (leftHand) originalLeftHandPos = leftHand->transform().localPosition();
    windowLayer_ = engine::LayerMask::NameToLayer("Window");
    CheckMoveSpeed();
    if (!playerCamera) engine::Debug::LogWarning("SpiderClimbController: no playerCamera set; no wall can be aimed at");
}

void SpiderClimbController::CheckMoveSpeed() {
    if (moveSpeed > 0) return;  // also refuses NaN
    engine::Debug::LogError("SpiderClimbController: moveSpeed " + std::to_string(moveSpeed) +
                            " would never finish the leap; using " + std::to_string(kDefaultMoveSpeed));
    moveSpeed = kDefaultMoveSpeed;
}

void SpiderClimbController::OnDisable() { Show(spiderButton, false); }

void SpiderClimbController::Update() {
    if (!isClimbing) AimCheck();
}

void SpiderClimbController::AimCheck() {
    if (!playerCamera) return;
    const Vector3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                         static_cast<float>(engine::Screen::height()) * 0.5f, 0);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(playerCamera->ScreenPointToRay(centre), hit, rayDistance, climbableLayer)) {
        targetPoint = hit.point + hit.normal * 0.02f;
        isWindow = hit.collider->gameObject().layer() == windowLayer_;
        Show(spiderButton, true);
        canClimb = true;
        return;
    }
    Show(spiderButton, false);
    canClimb = false;
}

void SpiderClimbController::SpiderClimbButton() {
    SoundManager::PlayBtnClick();
    if (canClimb && !isClimbing) StartCoroutine(Climb());
}

engine::Routine SpiderClimbController::Climb() {
    // Checked again here because moveSpeed is public and may have changed since Start.
    CheckMoveSpeed();
    isClimbing = true;
    Show(spiderButton, false);
    Vector3 facing = targetPoint - transform().position();
    // Without the height the character turns only about the vertical and stays upright. A point
    // straight above leaves almost no direction to face, so below 1 mm (1e-6 squared metres) the
    // old facing is kept.
    facing.y = 0;
    if (facing.sqrMagnitude() > 1e-6f) transform().SetRotation(engine::Quaternion::LookRotation(facing.normalized()));
    if (anim) anim->SetTrigger("SpiderReach");
    co_await engine::NextFrame{};
    // Routines resume before the animators advance: a press between frames has its trigger
    // taken only at the end of the next frame, so wait for that (one more frame at most).
    if (anim && anim->isActiveAndEnabled() && anim->GetBool("SpiderReach")) co_await engine::NextFrame{};

    // The reach lasts as long as the state the trigger led to on the climbing layer.
    const float reach = anim ? anim->GetCurrentAnimatorStateInfo(spiderLayerIndex).length : 0.0f;
    // The state plays for the first 0.3 of its length before the hands take over: a 1 s state
    // gives a 0.3 s wait and then 1 s of stretching. A length of 0 skips the stretch loop and with
    // it the division by reach.
    co_await engine::WaitForSeconds(0.3f * reach);

    // The hands are placed by script from here on, and a running animator could pose them over it.
    if (anim) anim->SetEnabled(false);
    const Vector3 rightStart = rightHand ? rightHand->transform().position() : Vector3{};
    const Vector3 leftStart = leftHand ? leftHand->transform().position() : Vector3{};
    float elapsed = 0;
    while (elapsed < reach) {
        elapsed += engine::Time::deltaTime();
        // The last frame usually overshoots reach; the clamp ends the hands exactly on their
        // points.
        const float f = engine::Mathf::Clamp01(elapsed / reach);
        const Vector3 side = transform().right() * handSideOffset;
        if (rightHand) rightHand->transform().SetPosition(Vector3::Lerp(rightStart, targetPoint + side, f));
        if (leftHand) leftHand->transform().SetPosition(Vector3::Lerp(leftStart, targetPoint - side, f));
        co_await engine::NextFrame{};
    }

    if (isWindow) {
        EndClimb();
        co_return;
    }
    const Vector3 start = transform().position();
    float m = 0;
    while (m < 1) {
        // At speed 6 and 60 frames a second m grows by 0.1 a frame, so the leap takes about ten
        // frames.
        m += engine::Time::deltaTime() * moveSpeed;
        transform().SetPosition(Vector3::Lerp(start, targetPoint, m));
        co_await engine::NextFrame{};
    }
    if (anim) {
        anim->SetEnabled(true);
        anim->SetTrigger("JumpToPoint");
    }
    EndClimb();
}

// Both ways out of Climb end here; skipping it would leave isClimbing set and aiming off for good.
// The hands are restored in local space because the character may have moved since Start.
void SpiderClimbController::EndClimb() {
    if (rightHand) rightHand->transform().SetLocalPosition(originalRightHandPos);
    if (leftHand) leftHand->transform().SetLocalPosition(originalLeftHandPos);
    if (anim) anim->SetEnabled(true);
    isClimbing = false;
}
