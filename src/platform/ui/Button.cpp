/*
 * Turns pointer notices into clicks and a pressed look. Pointer clicks and direct calls both go
 * through Click, so the same checks guard the handlers.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsAlive() && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) { Click(); }

// A press on a button that is switched off is not remembered, so enabling it mid-press does not
// show it pressed.
void Button::OnPointerDown(PointerEventData& /*eventData*/) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(PointerEventData& /*eventData*/) { pressed_ = false; }

const Color& Button::CurrentTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    return pressed_ ? colors.pressedColor : colors.normalColor;
}

}  // namespace engine
