// An object the player can grab. Says what kind it is, swaps its look while carried, and
// breaks when a throw ends in an impact: a breakable object falls apart into its pieces,
// anything else plays a hit effect. Either way the impact counts as one break for a running
// break mission, the object turns invisible, and reverseDelay seconds later it is back at its
// start pose, a breakable one flying its pieces home.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Collider;
class ParticleSystem;
class Renderer;
class Rigidbody;
}  // namespace engine

class Pickables : public engine::MonoBehaviour {
public:
    bool isPickOnVideoAd = false;                     // the grab needs a rewarded video
    bool isCigratte = false;                          // grabbing starts smoking; cannot be thrown
    bool isMagicalDrink = false;                      // grabbing starts the drink effect
    bool isBreakable = false;                         // falls apart into the pieces under Breakables
    engine::Ref<engine::Renderer> meshParent;         // the normal look
    engine::Ref<engine::Renderer> meshInHand;         // the look while carried
    engine::Ref<engine::ParticleSystem> hitParticle;  // a non-breakable object's break
    engine::Ref<engine::GameObject> Breakables;       // holds the pieces
    float reverseDelay = 10;                          // seconds of game time from the break to the return
    float lerpSpeed = 6;                              // per second: share of the way home a piece flies
    float assembleSnapDistance = 0.05f;               // metres: a piece this close counts as home
    bool isThrown = false;                            // thrown and has not hit anything yet
    // Broken and not yet back at its start pose: invisible, so neither offered nor grabbed.
    bool isBroken = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> col;
    engine::Vector3 startPos;  // world pose when the scene started
    engine::Quaternion startRot;
    // Built once at start and walked without allocating: every rigid body in Breakables and
    // below (inactive ones included), with its local pose at start, same order.
    std::vector<engine::Ref<engine::Rigidbody>> _piecesRb;
    std::vector<engine::Vector3> _startPositions;
    std::vector<engine::Quaternion> _startRotations;
    bool isCanResemble = false;  // reassembly is running
    engine::Coroutine _reassemblyRoutine;

    void OnGrab();
    void OnDrop();
    void MarkAsThrown();
    // Thrown, or its throw ended in an impact during this physics step: the other party of that
    // impact may hear of the contact after the break cleared isThrown.
    bool WasThrownInThisImpact() const;
    // The break; only while isThrown.
    void playParticle();
    engine::Routine Respawn();
    // Starts the reassembly unless one runs.
    void Reverse();
    engine::Routine ReverseRoutine();

protected:
    void Start() override;
    void OnCollisionEnter(engine::Collision& collision) override;

private:
    double _impactStep = -1;  // game time of the physics step whose impact broke it
};
