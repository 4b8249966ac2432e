/*
 * Runs the cat as a per-frame choice in Update: while it is ridden only the steering runs,
 * otherwise HandleInteraction looks for the player and sets CatAttack, which selects chasing or
 * roaming. Movement changes hands between the navigation agent on foot and the rigidbody during a
 * ride. MountPlayer starts the ride and UnmountPlayer ends it, each finishing in coroutines that
 * tell their state from isMounted and currentPlayer. Death runs from ApplyDamage to the wasted
 * panel, and contin undoes it step by step, so a change to one needs its counterpart in the other.
 */
#include "gameplay/CatAI.h"

#include <cmath>

#include "ads/AdCallController.h"
#include "game_flow/RewardNotice.h"
#include "game_flow/SoundManager.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "gameplay/SpiderClimbController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/character/HealthController.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using BrimCode::AdsManager::AdCallController;
using engine::Vector3;

namespace {

// Does nothing when the object is unset or already in the wanted state, so callers may use it
// every frame.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Looks the main camera up at each call and returns null without one, so callers test the result.
engine::FollowCamera* Follow() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->GetComponent<engine::FollowCamera>() : nullptr;
}

void SetColliders(engine::GameObject& go, bool on) {
    if (auto* c = go.GetComponent<engine::Collider>()) c->SetEnabled(on);
}

constexpr float kJumpSeconds = 0.6f;    // the jump onto the cat's back, game time
constexpr float kJumpArc = 1.2f;        // metres at the top of the jump
constexpr float kDismountAhead = 1.2f;  // metres in front of the seat
constexpr float kBiteSlack = 0.01f;     // metres

}  // namespace

void CatAI::Awake() {
    Instance.Register(this);
    // Invoke in Start finds Wait by this string, so the two spellings must agree.
    RegisterMethod("Wait", &CatAI::Wait);
    RegisterMethod("ApplyDamage", &CatAI::ApplyDamage);
}

void CatAI::OnDestroy() { Instance.Unregister(this); }

void CatAI::Start() {
    if (ActivePlayer) PlayerHealth = ActivePlayer->GetComponent<engine::HealthController>();
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!catBody) catBody = GetComponent<engine::Rigidbody>();
    _random.seed(randomSeed);
    playerLayerNumber_ = engine::LayerMask::NameToLayer("Player");
    ignoreRaycastLayer_ = engine::LayerMask::NameToLayer("Ignore Raycast");
    // Both overlap queries refill this one vector, so its contents last only until the next query.
    overlaps_.reserve(16);
    missions_ = engine::FindObjectOfType<MissionHandler>();
    // The centre, the seed and the agent must be set before SetNewDestination below, which uses
    // all three.
    roamCenter = transform().position();
    if (agent) {
        agent->SetAutoBraking(false);
        agent->SetStoppingDistance(stopAttackDistance);
    } else {
        engine::Debug::LogWarning("CatAI: no navigation agent on '" + gameObject().name() + "'; the cat stands still");
    }
    SetNewDestination();
    Invoke("Wait", 0.5f);
    StartCoroutine(MeowLoop());
}

// Runs half a second after Start and gives the follow camera the smoothing it has outside a ride.
void CatAI::Wait() {
    if (engine::FollowCamera* f = Follow()) f->SetSmoothing(exitSmooth);
}

// The first meow comes one frame after the start. The wait is built once, so a later change of
// soundDelay does not alter the rhythm.
engine::Routine CatAI::MeowLoop() {
    co_await engine::NextFrame{};
    const engine::WaitForSeconds delay(soundDelay);  // made once, awaited every meow
    for (;;) {
        if (catAudio) catAudio->Play();
        co_await delay;
    }
}

void CatAI::Update() {
    // Stands ahead of the riding branch so that a waiting panel can also appear during a ride.
    if (wastedPending_) ShowWastedPanelAfterMission();
    if (isMounted) {
        MountedMovement();
        return;
    }
    // Must run before the test below, because it decides CatAttack for this frame.
    HandleInteraction();
    if (isAttackMode && CatAttack)
        HandleAttackState();
    else
        Roam();
}

// Searches the collider's object and its parents first, then the object of the rigidbody it is
// attached to, so a collider on a limb still leads to its owner. Returns null when neither has a
// health controller.
engine::HealthController* CatAI::HealthOf(engine::Collider* c) {
    if (!c) return nullptr;
    if (auto* h = c->gameObject().GetComponentInParent<engine::HealthController>()) return h;
    engine::Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->gameObject().GetComponent<engine::HealthController>() : nullptr;
}

void CatAI::HandleInteraction() {
    if (ignorePlayerForever) {
        Show(interactButton, false);
        return;
    }
    engine::Physics::OverlapSphereNonAlloc(transform().position(), detectRadius, overlaps_, playerLayer);
    if (overlaps_.empty()) {
        Show(interactButton, false);
        CatAttack = false;
        return;
    }
    // Only the first collider found is examined; one without a health controller counts as a
    // living player.
    engine::HealthController* h = HealthOf(overlaps_.front());
    if (h && h->isDead()) {
        ignorePlayerForever = true;
        Show(interactButton, false);
        CatAttack = false;
        return;
    }
    if (isAttackMode) {
        Show(interactButton, false);
        CatAttack = true;
    } else {
        CatAttack = false;
        Show(interactButton, true);
    }
}

void CatAI::Roam() {
    if (agent) agent->SetIsStopped(false);
    if (animator) animator->SetBool("Attack", false);
    const float dt = engine::Time::deltaTime();
    timer += dt;
    // A new point needs both arrival and waitTime since the last one chosen here. With 3 seconds,
    // a walk of 1 second is followed by 2 seconds of standing, and a walk of 5 seconds by none.
    // The remaining distance means nothing while a path is still being computed, hence the pending
    // test.
    if (agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance() &&
        timer >= waitTime) {
        SetNewDestination();
        timer = 0;
    }
    obstacleTimer += dt;
    if (obstacleTimer >= obstacleCheckInterval) {
        obstacleTimer = 0;
        const Vector3 wish = agent ? agent->desiredVelocity().normalized() : Vector3{};
        // The wish has length one or zero, so the threshold merely skips the ray when the agent
        // wants to go nowhere. The ray starts 0.3 m up to clear the floor.
        if (wish.sqrMagnitude() > 0.1f && engine::Physics::Raycast(transform().position() + Vector3::up() * 0.3f, wish,
                                                                   obstacleCheckDistance, obstructionLayer))
            SetNewDestination();
    }
    if (animator && agent) animator->SetFloat("Speed", agent->velocity().magnitude());
}

// Tries up to twenty random points and takes the first that can be reached in full; if none can,
// the agent keeps its old destination. For the radius, a draw of 0.25 with roamRadius 10 gives 5
// m, and the disc of 5 m holds just that quarter of the area.
void CatAI::SetNewDestination() {
    if (animator) animator->SetBool("Attack", false);
    if (!agent || !agent->isActiveAndEnabled()) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Uniform over the disc: the radius grows with the square root.
        const float r = roamRadius * std::sqrt(unit(_random));
        const float a = unit(_random) * 2.0f * engine::Mathf::PI;
        const Vector3 candidate = roamCenter + Vector3(std::cos(a) * r, 0, std::sin(a) * r);
        engine::NavMeshHit hit;
        // The candidate moves to the nearest mesh point within roamRadius, so the destination may
        // lie somewhat outside the roaming disc.
        if (!engine::NavMesh::SamplePosition(candidate, hit, roamRadius, engine::NavMesh::AllAreas)) continue;
        // A partial path would end short of the point, so only complete ones are accepted.
        if (!agent->CalculatePath(hit.position, path_) || path_.status() != engine::NavMeshPathStatus::PathComplete)
            continue;
        agent->SetDestination(hit.position);
        return;
    }
}

// Called each frame while CatAttack is set: gives up, chases, or stands and bites. Health is not
// touched here; that happens in ApplyDamage.
void CatAI::HandleAttackState() {
    if (ignorePlayerForever) {
        StopAttack();
        return;
    }
    engine::Physics::OverlapSphereNonAlloc(transform().position(), attackRadius, overlaps_, attackLayer);
    if (overlaps_.empty()) {
        StopAttack();
        return;
    }
    engine::Transform& target = overlaps_.front()->transform();
    if (PlayerHealth && PlayerHealth->isDead()) {
        ignorePlayerForever = true;
        StopAttack();
        return;
    }
    // Height is dropped so that a target's raised pivot does not add to the distance.
    Vector3 to = target.position() - transform().position();
    to.y = 0;
    // The agent halts at its stopping distance, which is the biting distance: measured on the
    // floor and with a centimetre to spare, a cat standing there bites instead of chasing on
    // for ever a few millimetres short.
    if (to.magnitude() > stopAttackDistance + kBiteSlack) {
        if (animator) animator->SetBool("Attack", false);
        if (agent) {
            agent->SetDestination(target.position());
            if (animator) animator->SetFloat("Speed", agent->velocity().magnitude());
        }
        return;
    }
    // Cancels the agent's remaining speed so the cat does not slide into the player while biting.
    if (agent) agent->SetVelocity(Vector3::zero());
    // A cat directly above or below the target has no direction to face, so the turn is skipped.
    // Otherwise it closes part of the angle each frame, 0.16 of it at a step of 0.02 s.
    if (to.sqrMagnitude() > 1e-6f)
        transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(),
                                                          engine::Quaternion::LookRotation(to.normalized()),
                                                          engine::Time::deltaTime() * 8.0f));
    if (animator) {
        animator->SetTrigger("Jump");
        animator->SetBool("Attack", true);
    }
}

// The common way out of an attack: clears the flag and the animation, lets the agent move and
// sends it to a roaming point.
void CatAI::StopAttack() {
    engine::Debug::Log("StopAttack");
    CatAttack = false;
    if (animator) animator->SetBool("Attack", false);
    if (agent) agent->SetIsStopped(false);
    SetNewDestination();
}

void CatAI::ApplyDamage() {
    // A bite that lands after the death changes nothing, so the death steps below run once per
    // life.
    if (!PlayerHealth || PlayerHealth->isDead()) return;
    PlayerHealth->TakeDamage(damage);
    // Also called for the fatal bite, before the death is handled.
    if (onBite) onBite();
    if (PlayerHealth->currentHealth() > 0) return;
    PlayerHealth->SetIsDead(true);
    ignorePlayerForever = true;
    engine::GameObject& player = PlayerHealth->gameObject();
    // Takes the player off the layer it is looked for on; contin puts it back on "Player".
    player.SetLayer(ignoreRaycastLayer_);
    SetColliders(player, false);
    // With its collider off the body would fall through the floor: it lies where it fell until
    // the revive, and the controls are taken away meanwhile.
    if (auto* rb = player.GetComponent<engine::Rigidbody>()) {
        rb->SetVelocity(Vector3::zero());
        rb->SetIsKinematic(true);
    }
    if (auto* tpc = player.GetComponent<engine::ThirdPersonController>()) tpc->SetMovementLocked(true);
    StopAttack();
    // During a mission its countdown decides its end; the panel waits for the mission's own
    // panel to close, so the player is never left dead with nothing to press.
    if (!missionStarted)
        Show(WastedPanel, true);
    else
        wastedPending_ = true;
}

void CatAI::ShowWastedPanelAfterMission() {
    if (missionStarted) return;
    if (missions_ && ((missions_->MissionCompPanel && missions_->MissionCompPanel->activeInHierarchy()) ||
                      (missions_->MissionFailPanel && missions_->MissionFailPanel->activeInHierarchy())))
        return;
    // Cleared before the check, so if the player is no longer dead by now the request is dropped
    // instead of showing later.
    wastedPending_ = false;
    if (PlayerHealth && PlayerHealth->isDead()) Show(WastedPanel, true);
}

void CatAI::Continue() {
    SoundManager::PlayBtnClick();
    // The video may end after this cat is gone, so the callback holds a Ref and tests it instead
    // of using the bare pointer.
    engine::Ref<CatAI> self(this);
    AdCallController::ShowRewardedVideo([self] {
        if (!self) return;
        self->contin();
        RewardNotice::Show(" REVIVED AT FULL HEALTH ");
    });
}

void CatAI::contin() {
    SoundManager::PlayBtnClick();
    if (PlayerHealth) {
        PlayerHealth->ResetHealth();
        PlayerHealth->SetIsDead(false);
        engine::GameObject& player = PlayerHealth->gameObject();
        player.SetLayer(playerLayerNumber_);
        // The revive gives back what the death took: the collider, the body and the controls.
        SetColliders(player, true);
        if (auto* rb = player.GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(false);
        if (auto* tpc = player.GetComponent<engine::ThirdPersonController>()) tpc->SetMovementLocked(false);
        engine::Debug::Log("CatAI: the player lives again where they fell");
    }
    Show(WastedPanel, false);
    ignorePlayerForever = false;
    // Holds only until the next Update on foot, where HandleInteraction sets it again from the
    // player's distance.
    CatAttack = true;
}

void CatAI::Restart() {
    SoundManager::PlayBtnClick();
    Show(WastedPanel, false);
    engine::SceneManager::LoadScene(2);
    engine::Time::SetTimeScale(1);
}

// Riding.

void CatAI::MountedMovement() {
    // The rider is known before the jump ends, so steering already works during the jump.
    if (!playerInput || !currentPlayer) return;
    engine::Vector2 in = playerInput->moveInput();
    // Each axis has its own dead zone: a stick at (0.05, 0.8) steers straight ahead.
    if (std::fabs(in.x) < 0.1f) in.x = 0;
    if (std::fabs(in.y) < 0.1f) in.y = 0;
    if (in.x * in.x + in.y * in.y <= 0.01f) {
        // Switching the animator off freezes the pose while the cat stands; UnmountPlayer switches
        // it on again in case the ride ends like this.
        if (animator) animator->SetEnabled(false);
        if (catBody) {
            // The vertical speed is kept so that a standing cat still falls.
            const Vector3 v = catBody->velocity();
            catBody->SetVelocity({0, v.y, 0});
        }
        return;
    }
    if (animator) animator->SetEnabled(true);
    // World axes serve when there is no main camera.
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (engine::Camera* cam = engine::Camera::main()) {
        // Flattened and brought back to length one, so a camera looking down neither slows the cat
        // nor pushes it into the floor.
        forward = Vector3::ProjectOnPlane(cam->transform().forward(), Vector3::up()).normalized();
        right = Vector3::ProjectOnPlane(cam->transform().right(), Vector3::up()).normalized();
    }
    const Vector3 move = forward * in.y + right * in.x;
    const float dt = engine::Time::deltaTime();
    // Through the body, so walls hold the cat (writing its position would pass through them).
    if (catBody && !catBody->isKinematic()) {
        // Half a stick forward at mountedMoveSpeed 4 gives 2 m/s; gravity keeps the vertical part.
        const Vector3 planar = move * mountedMoveSpeed;
        catBody->SetVelocity({planar.x, catBody->velocity().y, planar.z});
    } else {
        transform().SetPosition(transform().position() + move * mountedMoveSpeed * dt);
    }
    const Vector3 facing = Vector3::Lerp(transform().forward(), move, engine::Mathf::Clamp(dt * 10.0f, 0.0f, 1.0f));
    // Blending towards the opposite direction can cancel out to nothing, which has no direction to
    // face.
    if (facing.sqrMagnitude() > 1e-6f) transform().SetForward(facing.normalized());
    if (animator) animator->SetFloat("Speed", move.magnitude() > 0.1f ? move.magnitude() : 0.0f, 0.2f, dt);
}

void CatAI::MountPlayer(engine::GameObject* player) {
    // currentPlayer stays set until ReleaseRider, so this also refuses a new ride in the short gap
    // after UnmountPlayer.
    if (!player || isMounted || currentPlayer) return;
    SoundManager::PlayBtnClick();
    // Must be set before the coroutine starts, which dereferences it at once.
    currentPlayer = player;
    Playeranimator = player->GetComponent<engine::Animator>();
    if (Playeranimator) Playeranimator->SetTrigger("MountJump");
    if (engine::FollowCamera* f = Follow()) f->SetSmoothing(enterSmooth);
    StartCoroutine(MountRoutine());
}

// Hands the cat from agent to body, carries the rider along an arc to the seat, then fixes the
// rider there and offers the exit button.
engine::Routine CatAI::MountRoutine() {
    engine::GameObject& rider = *currentPlayer;
    climb = rider.GetComponent<SpiderClimbController>();
    Grab = rider.GetComponent<PlayerGrabRaycast>();
    if (climb) climb->SetEnabled(false);
    if (Grab) Grab->SetEnabled(false);
    if (Playeranimator) Playeranimator->SetBool("Cheering", true);
    // MountedMovement drives the cat by velocity, which needs a body that is not kinematic.
    if (catBody) {
        catBody->SetIsKinematic(false);
        catBody->SetUseGravity(true);
    }
    // The agent must let go of the transform, or it would work against the body. ReleaseRider
    // gives it back position and rotation.
    if (agent) {
        agent->SetIsStopped(true);
        agent->SetEnabled(false);
        agent->SetVelocity(Vector3::zero());
        agent->SetUpdatePosition(false);
        agent->SetUpdateRotation(false);
    }
    playerInput = rider.GetComponent<engine::CharacterInput>();
    isMounted = true;
    engine::Rigidbody* riderBody = rider.GetComponent<engine::Rigidbody>();
    // Keeps physics from pulling at the rider, whose position is written directly from here on.
    if (riderBody) riderBody->SetIsKinematic(true);

    const Vector3 start = rider.transform().position();
    float elapsed = 0;
    while (elapsed < kJumpSeconds) {
        // A release in mid-jump empties currentPlayer, and the jump ends here before touching the
        // rider again.
        if (!currentPlayer) co_return;
        elapsed += engine::Time::deltaTime();
        const float t = elapsed / kJumpSeconds;
        // Read anew each frame, since the cat may move under the jump.
        const Vector3 seat = mountPoint ? mountPoint->transform().position() : transform().position();
        // The added height is zero at both ends and greatest halfway: at t = 0.5 it is 4 * 1.2 *
        // 0.25 = 1.2 m.
        rider.transform().SetPosition(Vector3::Lerp(start, seat, engine::Mathf::Clamp(t, 0.0f, 1.0f)) +
                                      Vector3::up() * (4.0f * kJumpArc * t * (1.0f - t)));
        co_await engine::NextFrame{};
    }
    if (!currentPlayer) co_return;
    rider.transform().SetParent(mountPoint ? &mountPoint->transform() : &transform());
    // Lands exactly on the seat, whatever offset the last step of the arc left.
    rider.transform().SetLocalPosition(Vector3::zero());
    rider.transform().SetLocalRotation(engine::Quaternion::identity());
    StartCoroutine(LockRider());
    SetColliders(rider, false);
    Show(interactButton, false);
    Show(exitButton, true);
}

// Puts the rider back on the seat each frame against anything else that moves it. It has to stop
// before the rider is unparented, because local zero would then be the world's origin;
// UnmountPlayer clears isMounted ahead of that.
engine::Routine CatAI::LockRider() {
    while (isMounted && currentPlayer) {
        currentPlayer->transform().SetLocalPosition(Vector3::zero());
        currentPlayer->transform().SetLocalRotation(engine::Quaternion::identity());
        co_await engine::NextFrame{};
    }
}

// Ends the ride in two steps: the controls, the cat's body and the camera go back now, the rider
// leaves the seat 0.1 s later. Clearing isMounted first makes a second press do nothing.
void CatAI::UnmountPlayer() {
    if (!isMounted) return;
    isMounted = false;
    SoundManager::PlayBtnClick();
    if (climb) climb->SetEnabled(true);
    if (Grab) Grab->SetEnabled(true);
    if (animator) animator->SetEnabled(true);
    if (currentPlayer)
        if (auto* tpc = currentPlayer->GetComponent<engine::ThirdPersonController>()) tpc->SetMovementLocked(false);
    if (Playeranimator) Playeranimator->SetBool("Cheering", false);
    // Stopped and made kinematic, so the agent alone moves the cat again.
    if (catBody) {
        catBody->SetVelocity(Vector3::zero());
        catBody->SetIsKinematic(true);
        catBody->SetUseGravity(false);
    }
    if (agent) agent->SetEnabled(true);
    if (engine::FollowCamera* f = Follow()) f->SetSmoothing(exitSmooth);
    StartCoroutine(Release());
}

engine::Routine CatAI::Release() {
    co_await engine::WaitForSeconds(0.1f);
    ReleaseRider();
}

void CatAI::ReleaseRider() {
    Show(exitButton, false);
    if (engine::GameObject* rider = currentPlayer.get()) {
        // Unparented first, so that the placement below is in world space and the cat no longer
        // carries the rider.
        rider->transform().SetParent(nullptr);
        Vector3 heading = transform().forward();
        // Only the horizontal heading is used, so the rider stands upright even if the cat is
        // tilted.
        heading.y = 0;
        if (heading.sqrMagnitude() > 1e-6f)
            rider->transform().SetRotation(engine::Quaternion::LookRotation(heading.normalized()));
        const engine::Transform& seat = mountPoint ? mountPoint->transform() : transform();
        rider->transform().SetPosition(seat.position() + seat.forward() * kDismountAhead);
        if (playerInput) {
            playerInput->SetMovementInputLocked(false);
            playerInput->SetCameraInputLocked(false);
        }
        // Physics and the collider come back only once the rider stands clear of the seat.
        if (auto* rb = rider->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(false);
        SetColliders(*rider, true);
        if (auto* tpc = rider->GetComponent<engine::ThirdPersonController>()) tpc->SetEnabled(true);
    }
    // From here on MountPlayer accepts a rider again.
    currentPlayer.reset();
    isMounted = false;
    if (agent) {
        agent->SetUpdatePosition(true);
        agent->SetUpdateRotation(true);
        agent->SetIsStopped(false);
        // The ride moved the cat: the agent stands again where the cat now is.
        agent->Warp(transform().position());
    }
    // Comes after the warp, so the path is planned from where the ride ended.
    SetNewDestination();
}
