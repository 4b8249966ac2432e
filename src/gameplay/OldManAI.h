// The old man: wanders between random points over a wide area of the navigation mesh and kicks
// the player away when the player comes within reach. To throw the small player far he makes
// the player light (mass 1) while the player is within reach, and gives the mass back when the
// player leaves, or when he is switched off or removed. The player is swept for collisions
// (continuous detection) while a kick lasts, so the throw cannot carry the player through a wall.
// The kick is timed in game time by the per-frame step, so it stands still while the game is frozen.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class OldManAI : public engine::MonoBehaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;  // own
    engine::Ref<engine::Animator> anim;       // own
    engine::Ref<engine::Rigidbody> playerRb;  // the player's, taken at start
    engine::Ref<engine::GameObject> player;
    float roamRadius = 40;      // metres: the search for a wandering point
    float detectRadius = 2.5f;  // metres: the kick's reach
    float kickForce = 70;       // newton seconds, horizontal
    float upForce = 10;         // newton seconds, upward
    bool attacking = false;     // a kick is under way
    bool isWalking = false;     // last value given to "isWalking"
    float detectRadiusSqr = 0;
    float originalPlayerMass = 50;  // kilograms; the player's mass at start
    bool playerInsideRadius = false;
    float kickDelay = 0.7f;        // seconds of game time: the wind-up
    float recoverDelay = 1.0f;     // seconds of game time after the kick
    std::uint32_t randomSeed = 1;  // seed of the wandering points, so runs repeat
    // Each kick that lands on the player, right after its impulse: the play screen shows it.
    std::function<void()> onKick;

    void SetNewDestination();
    // Starts the kick: the wind-up, the impulse, the recovery. It runs on in the per-frame step
    // (a kick can start in any frame, and a started routine would allocate its frame).
    void KickSequence(engine::Vector3 diff);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Vector3 RandomNavMeshPoint(const engine::Vector3& center, float distance);
    // The player's own mass and collision mode back (leaving the reach, or the old man gone).
    void GiveMassBack();
    void EndKickSweep();
    void AdvanceKick(float dt);
    void Kick();
    void EndKick();

    enum class KickPhase { None, WindUp, Recovery };
    KickPhase kickPhase_ = KickPhase::None;
    float kickLeft_ = 0;  // seconds of game time left in this phase
    engine::Vector3 kickDiff_;

    std::mt19937 _random;
    bool sweeping_ = false;  // the player's collision mode is ours until the kick ends
    engine::CollisionDetectionMode playerMode_ = engine::CollisionDetectionMode::Discrete;
};
