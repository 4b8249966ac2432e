/*
 * Limits each axis on its own, so a diagonal of (1, 1) passes unchanged.
 */
#include "platform/character/CharacterInput.h"

namespace engine {

namespace {
Vector2 ClampAxes(const Vector2& v) { return {Mathf::Clamp(v.x, -1.0f, 1.0f), Mathf::Clamp(v.y, -1.0f, 1.0f)}; }
}  // namespace

void CharacterInput::SetMoveInput(const Vector2& axes) { move_ = ClampAxes(axes); }
void CharacterInput::SetLookInput(const Vector2& axes) { look_ = ClampAxes(axes); }

bool CharacterInput::ConsumeJump() {
    // Read through the lock before clearing, so a press consumed while movement is locked returns
    // false and is gone.
    bool j = jump();
    jump_ = false;
    return j;
}

}  // namespace engine
