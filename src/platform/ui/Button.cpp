#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/PerRun.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsAlive() && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

namespace {
struct ClickDispatch {
    int depth = 0;
};
}  // namespace

bool Button::IsHandlingClick() { return PerRun<ClickDispatch>().depth > 0; }

bool Button::Click() {
    if (!IsInteractable()) return false;
    // The count is left only in the run it was raised in: a handler may end the run.
    Engine* run = &Engine::Current();
    ++PerRun<ClickDispatch>().depth;
    struct Leave {
        Engine* run;
        ~Leave() {
            if (Engine::TryCurrent() == run) --PerRun<ClickDispatch>().depth;
        }
    } leave{run};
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
