// A clickable UI element. Click() runs the onClick handlers unless the button is switched off:
// not interactable, disabled, inactive, or under a canvas group that is not interactable.
// Its look is the Image on its object tinted by the state colour: normal, pressed while the
// pointer holds it, disabled when it would ignore a click.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public Behaviour, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;
    ColorBlock colors;

    bool IsInteractable() const;
    // True when the handlers ran.
    bool Click();
    // True while some button's click handlers run (what they start was asked for by a tap).
    static bool IsHandlingClick();
    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    bool isPressed() const { return pressed_ && IsInteractable(); }
    // The tint of the button's look in its present state.
    const Color& CurrentTint() const;

protected:
    // A press cut short by hiding the button does not leave it looking pressed.
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
