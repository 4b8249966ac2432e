// The player's hand: aims a ray from the screen centre, and the grab, leave and throw buttons
// act on what it finds. Cigarettes make the character smoke, a magic drink makes it giant for
// a while, and some objects need a rewarded video first. It also serves the missions: it
// reports each grab, shows the route line while the mission's object is carried, owns the hint
// button and hides the mission widgets whenever no mission runs.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Animator;
class Camera;
class Collider;
class FollowCamera;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class PlayerGrabRaycast : public engine::MonoBehaviour {
public:
    // The grab component that woke last; reads empty once it is destroyed.
    static inline engine::StaticHandle<PlayerGrabRaycast> instance;

    engine::Ref<engine::GameObject> handPoint;      // a carried object is attached here
    engine::Ref<engine::GameObject> grabButton;     // shown while an object is aimed at
    engine::Ref<engine::GameObject> leaveButton;    // shown while carrying
    engine::Ref<engine::GameObject> throwButton;    // shown while carrying an ordinary object
    engine::Ref<engine::Camera> playerCamera;       // the aim ray starts here
    engine::Ref<engine::GameObject> pathDrawer;     // host of the route line
    engine::Ref<engine::GameObject> HintBtn;        // the mission hint button
    engine::Ref<engine::GameObject> AdLabel;        // shown while the aimed object needs a video
    engine::Ref<engine::GameObject> TimerBG;        // background of the mission countdown
    engine::Ref<engine::ParticleSystem> Lightning;  // plays when the magic drink takes effect
    bool isHolding = false;
    float grabDistance = 10;  // metres
    engine::LayerMask grabbableLayer;
    float throwForce = 15;                           // newton seconds
    engine::Ref<engine::GameObject> heldObject;      // the candidate while aiming, the load while holding
    engine::Ref<engine::GameObject> detectedObject;  // what the ray found this frame
    engine::Ref<engine::Rigidbody> heldRb;
    engine::Ref<engine::Collider> heldCol;
    engine::Ref<engine::Animator> anim;  // the character's, taken at start
    // The third-person camera whose distance, height and field of view the grab changes; the
    // first one in the scene when not set.
    engine::Ref<engine::FollowCamera> followCamera;

    // Buttons.
    void GrabObject();
    void LeaveObject();
    void Throwing();
    void HintClick();
    // Reward actions (also run directly when no video is needed).
    void Grab();
    void Hint();

    void DetectObject();
    void mission();
    void SetCam();
    void StartSmoking();
    void StopSmoking();
    void MagicDrink();
    engine::Routine DrinkRoutine();
    // Eases the follow camera from its values now to the targets over `duration` seconds of
    // game time.
    engine::Routine AdjustFollowCamera(float targetDistance, float targetHeight, float targetFOV, float duration);
    engine::Routine Throw();
    void ThrowObject();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Back to aiming with an empty hand: forgets the load and hides the carrying buttons.
    void EmptyHand();
    // The layer "Player", looked up once: a layer name keeps its number for the whole run.
    int PlayerLayerNumber();
    int playerLayer_ = -1;
};
