// Wall climbing: while the camera's centre rests on a climbable surface within reach, the climb
// button is shown; pressing it turns the character to the point, stretches both hands to it with
// the animator frozen, and then moves the whole character onto the point (about 1/6 s at the
// default speed). A point on a window gets only the reach. The cat switches this component off
// while the player rides. Holding the character on the wall afterwards is the character
// controller's business, not this component's.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

class SpiderClimbController : public engine::MonoBehaviour {
public:
    static constexpr float kDefaultMoveSpeed = 6;

    engine::Ref<engine::Camera> playerCamera;      // the aim ray starts here
    engine::Ref<engine::Animator> anim;            // the character's animator
    engine::Ref<engine::GameObject> spiderButton;  // the climb button
    engine::LayerMask climbableLayer;
    float rayDistance = 9;                // metres, reach of the aim ray
    float moveSpeed = kDefaultMoveSpeed;  // fraction of the leap per second of game time; above 0
    engine::Ref<engine::GameObject> rightHand;
    engine::Ref<engine::GameObject> leftHand;
    int spiderLayerIndex = 1;      // animator layer whose current state gives the reach duration
    float handSideOffset = 0.25f;  // metres sideways of the target point, each hand
    engine::Vector3 targetPoint;   // the aimed point, 0.02 m off the surface
    bool canClimb = false;
    bool isClimbing = false;
    bool isWindow = false;
    engine::Vector3 originalRightHandPos;  // local, as of scene start
    engine::Vector3 originalLeftHandPos;

    // The climb button.
    void SpiderClimbButton();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void AimCheck();
    engine::Routine Climb();
    // The hands back where they were at scene start and the animator running again.
    void EndClimb();
    // A speed at or below 0 would never finish the leap: refused with an error line.
    void CheckMoveSpeed();
    int windowLayer_ = -1;
};
