// The physics module, on Bullet. What game code uses:
//   colliders     BoxCollider, SphereCollider, CapsuleCollider, MeshCollider (Collider.h: triggers,
//                 surface material, bounds, the attached body)
//   bodies        Rigidbody.h: mass, gravity, drag, kinematic, velocities, forces and impulses,
//                 frozen axes, continuous collision detection, MovePosition/MoveRotation
//   messages      OnTriggerEnter/Stay/Exit and OnCollisionEnter/Stay/Exit on MonoBehaviours,
//                 with the contact points (Collision.h), after each physics step
//   layers        LayerMask.h: named layers and masks; the collision matrix below
//   queries       this header: rays, sphere sweeps and overlaps with masks and trigger handling
// The world itself (platform/physics/internal/) is the engine's own; game code cannot include it.
//
// Queries see colliders as of the last physics step or the first query of the frame, whichever
// is later; call SyncTransforms after moving static objects to have the same frame's queries see
// the move. Raycast, CheckSphere and OverlapSphereNonAlloc allocate nothing (the latter once its
// list has grown to size); RaycastAll and OverlapSphere return new lists.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/LayerMask.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  // follow Physics::queriesHitTriggers
    Ignore,     // triggers are not hit
    Collide     // triggers are hit
};

struct RaycastHit {
    Vector3 point;       // world space, metres
    Vector3 normal;      // surface normal at the point, world space, unit
    float distance = 0;  // metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, or null
    Transform* transform = nullptr;  // the body's transform when there is one, else the collider's
};

namespace Physics {
inline constexpr int AllLayers = -1;
inline constexpr int DefaultRaycastLayers = ~(1 << 2);  // everything but "Ignore Raycast"
inline constexpr int IgnoreRaycastLayer = 1 << 2;

// Nearest hit within maxDistance metres along direction (normalised here); false when none.
// A ray starting inside a collider does not hit that collider.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Nearest collider a sphere of `radius` metres meets when swept along the ray.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere, each once, in no particular order.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// The same into the caller's list (cleared first, its capacity kept); returns how many.
int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                          int layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Whether any collider touches or lies inside the sphere.
bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

// The collision matrix: whether bodies on layers a and b pass through each other (and report
// no contacts). Layers out of 0..31 are refused with an error line.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
// Colliders (not layers) that pass through each other.
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

Vector3 gravity();  // metres per second squared; (0, -9.81, 0) by default
void SetGravity(const Vector3& g);
bool queriesHitTriggers();  // true by default
void SetQueriesHitTriggers(bool v);
// Pushes every collider's and kinematic body's transform into the world now.
void SyncTransforms();

// When resting bodies sleep (platform/core/Engine.h; EngineSettings::sleep gives the engine's
// start values). Negative or non-numeric values and a time of 0 are refused with an error line
// and change nothing; an infinite time means bodies never sleep.
SleepSettings sleepSettings();
void SetSleepSettings(const SleepSettings& s);
}  // namespace Physics

}  // namespace engine
