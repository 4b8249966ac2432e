// A character that walks over the navigation mesh. It is placed on the mesh where its object
// stands; SetDestination asks for a path, which the navigation system computes at its next
// update (pathPending until then). The agent then follows the path's corners on game time
// (nothing moves at time scale 0): its speed ramps up and down by `acceleration`, it slows down
// into `stoppingDistance` of the end when `autoBraking` is on, and it never walks past the end.
// It drives its object's position and rotation unless those are switched off; an object moved
// by something else while its position is driven takes the agent along (it is placed again on
// the mesh where the object now stands). When the mesh changes (a rebake, an obstacle carving)
// agents are placed again and those with a destination plan their paths anew.
// Agents do not avoid one another.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"

namespace engine {

struct NavAgentCore;
class NavWorld;

class NavMeshAgent final : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Refused with an error line (false) unless the agent is active and on the mesh. The path is
    // computed at the navigation system's next update; a target off the mesh gives no path.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    // Computes a path from the agent's position now, without following it.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    void ResetPath();
    // Places the agent at the mesh point nearest `position`; false when there is none. Clears the path.
    bool Warp(const Vector3& position);

    float speed() const { return speed_; }  // metres per second
    void SetSpeed(float v) { speed_ = std::max(v, 0.0f); }
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void SetAngularSpeed(float v) { angularSpeed_ = std::max(v, 0.0f); }
    float acceleration() const { return acceleration_; }  // metres per second squared
    void SetAcceleration(float v) { acceleration_ = std::max(v, 0.0f); }
    float stoppingDistance() const { return stoppingDistance_; }  // metres before the end
    void SetStoppingDistance(float v) { stoppingDistance_ = std::max(v, 0.0f); }
    bool autoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool v) { autoBraking_ = v; }
    // A stopped agent keeps its path and decelerates to a halt.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool v) { isStopped_ = v; }
    bool updatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool v) { updatePosition_ = v; }
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool v) { updateRotation_ = v; }
    int areaMask() const { return areaMask_; }
    void SetAreaMask(int m) { areaMask_ = m; }

    // Metres per second of game time along the path as of the last update.
    Vector3 velocity() const { return velocity_; }
    // Sets the speed along the path (its direction stays the path's); zero halts the agent.
    void SetVelocity(const Vector3& v);
    Vector3 desiredVelocity() const { return desiredVelocity_; }
    // Metres along the path to its end; 0 with no path; unchanged while a path is pending.
    float remainingDistance() const { return remainingDistance_; }
    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return hasPath_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    // The current path's corners from the agent's position on.
    NavMeshPath path() const;
    bool isOnNavMesh() const;
    // The simulated position, which the object follows while updatePosition is on.
    Vector3 nextPosition() const { return position_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    void Simulate(NavWorld& world, float dt);
    // Re-places the agent after the mesh changed (its polygon refs went stale).
    void Refresh(NavWorld& world);
    bool Place(NavWorld& world, const Vector3& at);
    void ComputePath(NavWorld& world);
    void Advance(NavWorld& world, float dt);
    void Turn(float dt);
    void ClearMotion();
    float Arrived(float remaining) const;

    std::unique_ptr<NavAgentCore> core_;
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    bool autoBraking_ = true;
    bool isStopped_ = false;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    int areaMask_ = NavMesh::AllAreas;

    Vector3 destination_;
    Vector3 position_;
    Vector3 lastWritten_;
    Vector3 velocity_;
    Vector3 desiredVelocity_;
    float currentSpeed_ = 0;
    float remainingDistance_ = 0;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool wantsPath_ = false;  // a destination is set; kept across rebakes so the path is planned anew
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    bool warnedOffMesh_ = false;
};

}  // namespace engine
