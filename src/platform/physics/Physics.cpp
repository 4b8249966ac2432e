/*
 * Turns the free Physics functions into calls on the PhysicsWorld of the current engine, which
 * each function fetches anew through PhysicsWorld::Get(). Origins and directions are packed into a
 * Ray here, while masks, distances and trigger choices go through unchanged, so the rules for what
 * counts as a hit belong to the world. The only state kept here is CheckSphere's per-thread list.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/internal/PhysicsWorld.h"

namespace engine::Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    return PhysicsWorld::Get().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    // The world's ray query needs somewhere to write its hit; this overload reports only whether
    // there was one.
    RaycastHit unused;
    return PhysicsWorld::Get().Raycast(Ray(origin, direction), unused, maxDistance, layerMask, q);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // Building the ray again sends its fields through the same constructor as the vector
    // overloads, so both forms hand over a ray made the same way.
    return PhysicsWorld::Get().Raycast(Ray(ray.origin, ray.direction), hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
    return PhysicsWorld::Get().RaycastAll(Ray(origin, direction), maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Get().RaycastAll(Ray(ray.origin, ray.direction), maxDistance, layerMask, q);
}

bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Get().SphereCast(Ray(origin, direction), radius, hit, maxDistance, layerMask, q);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, q);
}

int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                          QueryTriggerInteraction q) {
    PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, q, results, false);
    // The count is the size of the whole list, so it relies on the world call emptying results
    // first.
    return static_cast<int>(results.size());
}

bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    // One found collider is enough; the probe's list lives as long as the thread and keeps its room.
    thread_local std::vector<Collider*> found;
    // The last argument ends the search at the first collider; OverlapSphereNonAlloc passes false
    // to gather them all. The list may still hold an earlier call's result on entry, so the answer
    // relies on the world call clearing it.
    PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, q, found, true);
    return !found.empty();
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layerA, layerB);
}

void IgnoreCollision(Collider* a, Collider* b, bool ignore) { PhysicsWorld::Get().IgnoreCollision(a, b, ignore); }

Vector3 gravity() { return PhysicsWorld::Get().gravity(); }
void SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
bool queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers(); }
void SetQueriesHitTriggers(bool v) { PhysicsWorld::Get().SetQueriesHitTriggers(v); }
void SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

SleepSettings sleepSettings() { return PhysicsWorld::Get().sleepSettings(); }
void SetSleepSettings(const SleepSettings& s) { PhysicsWorld::Get().SetSleepSettings(s); }

}  // namespace engine::Physics
