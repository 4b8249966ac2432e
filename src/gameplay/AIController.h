// A character that reacts once the player has come near: it follows the player, or runs away
// along an escape leg that is free of obstacles and reachable on the navigation mesh. One
// smooth escape routine at a time; it ends when the character arrives or its target cannot be
// reached.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Collider;
class NavMeshAgent;
}  // namespace engine

class AIController : public engine::MonoBehaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;  // the character's own when not set
    engine::Ref<engine::GameObject> player;
    bool isFollowing = true;
    bool InRadius = false;  // the player has been near at least once
    float runDistance = 6;  // metres per escape leg
    float radius = 5;       // metres in which the player is noticed
    engine::LayerMask targetLayer;
    engine::LayerMask obstructionLayer;
    float obstacleCheckDistance = 1.5f;  // metres
    // Metres above the character's feet where the obstacle ray starts: at the feet it would
    // graze the floor.
    float obstacleRayHeight = 0.5f;
    bool hasRun = false;

    void RunAwaySmart();
    bool TryDirection(const engine::Vector3& dir);
    void ForceRepath();
    void ResetRun() { hasRun = false; }
    void StartEscape();
    // The smooth escape now running, if any.
    const engine::Coroutine& escapeRoutine() const { return _escape; }
    bool IsEscaping() const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine SmoothEscape();
    engine::Coroutine _escape;
    engine::NavMeshPath _path;  // reused by every reachability test
};
