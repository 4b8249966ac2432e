// The house cat. It walks the navigation mesh, roams between random points around where it
// started and meows at a fixed interval. In attack mode it chases the player who comes close
// and bites (the damage lands when its bite animation calls ApplyDamage); a kill shows the
// wasted panel, whose Continue revives the player for a rewarded video. In ride mode it offers
// the interact button instead: the player jumps on its back and steers it until the exit
// button. Its single instance also carries the scene-wide flag that a mission is running,
// which the mission flow sets and clears and the grab component and the cat read.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterInput;
class Collider;
class HealthController;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

class MissionHandler;
class PlayerGrabRaycast;
class SpiderClimbController;

class CatAI : public engine::MonoBehaviour {
public:
    // The cat that woke last; reads empty once that cat is destroyed.
    static inline engine::StaticHandle<CatAI> Instance;

    engine::Ref<SpiderClimbController> climb;      // the rider's, switched off while riding
    engine::Ref<PlayerGrabRaycast> Grab;           // the rider's, switched off while riding
    engine::Ref<engine::NavMeshAgent> agent;       // own when not set
    engine::Ref<engine::Animator> animator;        // own when not set
    engine::Ref<engine::Rigidbody> catBody;        // own when not set
    engine::Ref<engine::GameObject> ActivePlayer;  // whose health controller is taken at start
    engine::Ref<engine::AudioSource> catAudio;     // the meow
    float soundDelay = 5;                          // seconds of game time between meows
    float mountedMoveSpeed = 4;                    // metres per second while ridden
    bool isMounted = false;
    engine::Ref<engine::CharacterInput> playerInput;  // the rider's, read for steering
    float roamRadius = 10;                            // metres: the roaming area and the point search
    float waitTime = 3;  // seconds of game time, least time between two roaming destinations
    // True exactly while a mission runs in the scene; false at scene start.
    bool missionStarted = false;
    engine::Ref<engine::GameObject> interactButton;  // offers the ride
    engine::Ref<engine::GameObject> exitButton;      // ends the ride
    engine::Ref<engine::GameObject> WastedPanel;     // the player was killed; Continue or Restart
    float detectRadius = 3;                          // metres: the cat notices the player
    engine::LayerMask playerLayer;
    engine::Ref<engine::GameObject> mountPoint;  // the seat on the cat's back
    float attackRadius = 2.5f;                   // metres: the cat goes for the player
    float stopAttackDistance = 1.2f;             // metres: biting distance, also the agent's stopping distance
    float damage = 25;                           // health points one bite takes
    std::function<void()> onBite;                // each bite that takes health, after it
    bool isAttackMode = true;                    // attack (true) or ride (false)
    engine::LayerMask attackLayer;
    engine::LayerMask obstructionLayer;  // obstacles while roaming
    float obstacleCheckDistance = 1.5f;  // metres
    float obstacleCheckInterval = 1.5f;  // seconds of game time
    float enterSmooth = 30;              // follow-camera smoothing while mounting
    float exitSmooth = 1;                // follow-camera smoothing otherwise
    bool ignorePlayerForever = false;    // the player died; cleared by the paid revive
    float timer = 0;                     // seconds since the last roaming destination
    float obstacleTimer = 0;             // seconds since the last obstacle ray
    engine::Vector3 roamCenter;
    engine::Ref<engine::GameObject> currentPlayer;  // the rider
    engine::Ref<engine::Animator> Playeranimator;   // the rider's
    bool CatAttack = false;                         // the player is in range and the cat is in attack mode
    engine::Ref<engine::HealthController> PlayerHealth;
    std::uint32_t randomSeed = 1;  // seed of the roaming points, so runs repeat

    // Buttons.
    void MountPlayer(engine::GameObject* player);
    void UnmountPlayer();
    void Continue();
    void Restart();
    // Called by the bite animation at the moment of the bite.
    void ApplyDamage();
    // The reward of Continue's video: the player lives again.
    void contin();

    void HandleInteraction();
    void HandleAttackState();
    void StopAttack();
    void SetNewDestination();
    // A kill during a mission waits for its complete or fail panel to close (see ApplyDamage).
    bool wastedPanelPending() const { return wastedPending_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Roam();
    void MountedMovement();
    void Wait();
    void ReleaseRider();
    void ShowWastedPanelAfterMission();
    engine::Routine MeowLoop();
    engine::Routine MountRoutine();
    engine::Routine LockRider();
    engine::Routine Release();
    // The health controller of whatever a found collider belongs to.
    static engine::HealthController* HealthOf(engine::Collider* c);

    std::mt19937 _random;
    engine::NavMeshPath path_;                 // reused by every destination try
    std::vector<engine::Collider*> overlaps_;  // reused by every overlap query
    engine::Ref<MissionHandler> missions_;     // whose panels a pending wasted panel waits for
    bool wastedPending_ = false;
    int playerLayerNumber_ = -1;
    int ignoreRaycastLayer_ = -1;
};
