// The player's controls as the character package reads them: movement and look axes, jump
// and sprint, each settable by the front-end or by automation. Two locks let game code take
// the controls away: movement (axes, jump, sprint read as idle) and camera (look reads idle).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {

class CharacterInput final : public MonoBehaviour {
public:
    // Raw controls; axes are clamped to -1..1 (x = right, y = forward / up).
    void SetMoveInput(const Vector2& axes);
    void SetLookInput(const Vector2& axes);
    void SetJump(bool pressed) { jump_ = pressed; }
    void SetSprint(bool held) { sprint_ = held; }
    Vector2 rawMoveInput() const { return move_; }
    Vector2 rawLookInput() const { return look_; }
    bool rawJump() const { return jump_; }

    // The controls as the character sees them, idle while locked.
    Vector2 moveInput() const { return movementInputLocked_ ? Vector2{} : move_; }
    Vector2 lookInput() const { return cameraInputLocked_ ? Vector2{} : look_; }
    bool jump() const { return !movementInputLocked_ && jump_; }
    bool sprint() const { return !movementInputLocked_ && sprint_; }
    // A jump press is taken once.
    bool ConsumeJump();

    bool movementInputLocked() const { return movementInputLocked_; }
    void SetMovementInputLocked(bool locked) { movementInputLocked_ = locked; }
    bool cameraInputLocked() const { return cameraInputLocked_; }
    void SetCameraInputLocked(bool locked) { cameraInputLocked_ = locked; }

private:
    Vector2 move_;
    Vector2 look_;
    bool jump_ = false;
    bool sprint_ = false;
    bool movementInputLocked_ = false;
    bool cameraInputLocked_ = false;
};

}  // namespace engine
