/*
 * Carries an object through throw, break and return. A throw sets isThrown; the first contact with
 * something other than the player then runs playParticle, which hides the object, reports the
 * break and starts Respawn. After its wait, Respawn restores the start pose and, for a breakable
 * object, starts the routine that eases the pieces home. The three piece lists share one index, so
 * they must be filled and changed together.
 */
#include "gameplay/Pickables.h"

#include <algorithm>

#include "gameplay/Missions.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace {

void Switch(const engine::Ref<engine::Renderer>& r, bool on) {
    if (r) r->SetEnabled(on);
}

}  // namespace

void Pickables::Start() {
    rb = GetComponent<engine::Rigidbody>();
    col = GetComponent<engine::Collider>();
    Switch(meshParent, true);
    Switch(meshInHand, false);
    startPos = transform().position();
    startRot = transform().rotation();
    if (!isBreakable || !Breakables) return;
    Breakables->SetActive(false);
    std::vector<engine::Rigidbody*> pieces = Breakables->GetComponentsInChildren<engine::Rigidbody>(true);
    _piecesRb.assign(pieces.begin(), pieces.end());
    _startPositions.clear();
    _startRotations.clear();
    _startPositions.reserve(pieces.size());
    _startRotations.reserve(pieces.size());
    for (engine::Rigidbody* piece : pieces) {
        // Local poses stay valid wherever the whole object has been moved, because the pieces go
        // home relative to their parent.
        _startPositions.push_back(piece->transform().localPosition());
        _startRotations.push_back(piece->transform().localRotation());
        piece->gameObject().SetActive(false);
    }
}

void Pickables::OnGrab() {
    Switch(meshParent, false);
    Switch(meshInHand, true);
}

void Pickables::OnDrop() {
    Switch(meshParent, true);
    Switch(meshInHand, false);
}

void Pickables::MarkAsThrown() { isThrown = true; }

bool Pickables::WasThrownInThisImpact() const {
    // The step's time is stored and compared unchanged, so exact equality is enough: the answer
    // stays true until fixedTime advances. The negative start value means no break has happened
    // yet.
    return isThrown || (_impactStep >= 0 && _impactStep == engine::Time::fixedTime());
}

void Pickables::OnCollisionEnter(engine::Collision& collision) {
    if (!isThrown) return;
    engine::GameObject* other = collision.gameObject();
    // Touching the player leaves isThrown set, so the next contact with something else still
    // breaks the object.
    if (other && other->CompareTag("Player")) return;
    playParticle();
}

void Pickables::playParticle() {
    if (!isThrown) return;
    // Cleared before anything else, so a second contact of the same throw stops at the check above
    // and the break counts once.
    isThrown = false;
    isBroken = true;
    _impactStep = engine::Time::fixedTime();
    if (isBreakable) {
        if (Breakables) Breakables->SetActive(true);
        for (auto& piece : _piecesRb) {
            if (!piece) continue;
            piece->gameObject().SetActive(true);
            // An earlier reassembly leaves the pieces kinematic; without this they would hang in
            // the air at the next break.
            piece->SetIsKinematic(false);
        }
    } else if (hitParticle) {
        hitParticle->Play();
    }
    if (Missions* mission = Missions::FindActive()) mission->RegisterBreak();
    Switch(meshInHand, false);
    Switch(meshParent, false);
    StartCoroutine(Respawn());
}

engine::Routine Pickables::Respawn() {
    co_await engine::WaitForSeconds(reverseDelay);
    transform().SetPositionAndRotation(startPos, startRot);
    if (rb) {
        rb->SetIsKinematic(false);
        // Whatever the invisible object was still doing (rolling, falling) is not carried back
        // to the start pose.
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    if (col) col->SetEnabled(true);
    Switch(meshParent, true);
    isThrown = false;
    isBroken = false;
    if (isBreakable) Reverse();
}

void Pickables::Reverse() {
    if (isCanResemble) return;
    isCanResemble = true;
    engine::Debug::Log(gameObject().name() + "112233");
    if (_reassemblyRoutine) StopCoroutine(_reassemblyRoutine);
    _reassemblyRoutine = StartCoroutine(ReverseRoutine());
}

engine::Routine Pickables::ReverseRoutine() {
    // Kinematic bodies are not moved by gravity or contacts, which would otherwise work against
    // the poses written below.
    if (rb) rb->SetIsKinematic(true);
    for (auto& piece : _piecesRb)
        if (piece) piece->SetIsKinematic(true);
    // Squared once to compare with squared lengths and spare a root per piece: 0.05 becomes
    // 0.0025.
    const float snapSq = assembleSnapDistance * assembleSnapDistance;
    bool assembling = true;
    while (assembling) {
        assembling = false;
        const float dt = engine::Time::deltaTime();
        // The share of the remaining way covered this frame. At 60 frames per second and a
        // lerpSpeed of 6 it is 0.1, so a piece 1 m away needs 29 frames to come within 0.05. The
        // clamp stops a long frame from overshooting: 0.25 s would give 1.5.
        const float step = engine::Mathf::Clamp01(dt * lerpSpeed);
        for (std::size_t i = 0; i < _piecesRb.size(); ++i) {
            engine::Rigidbody* piece = _piecesRb[i].get();
            if (!piece) continue;
            engine::Transform& t = piece->transform();
            t.SetLocalPosition(engine::Vector3::Lerp(t.localPosition(), _startPositions[i], step));
            t.SetLocalRotation(engine::Quaternion::Slerp(t.localRotation(), _startRotations[i], dt * lerpSpeed));
            if ((t.localPosition() - _startPositions[i]).sqrMagnitude() > snapSq) assembling = true;
        }
        co_await engine::NextFrame{};
    }
    // The loop ends on distance alone, with a small rest left over. The exact start pose is
    // written here, so errors do not build up from break to break.
    for (std::size_t i = 0; i < _piecesRb.size(); ++i) {
        engine::Rigidbody* piece = _piecesRb[i].get();
        if (!piece) continue;
        piece->transform().SetLocalPosition(_startPositions[i]);
        piece->transform().SetLocalRotation(_startRotations[i]);
        piece->gameObject().SetActive(false);
    }
    if (Breakables) Breakables->SetActive(false);
    if (rb) rb->SetIsKinematic(false);
    isCanResemble = false;
    _reassemblyRoutine = {};
}
