// A clickable UI element. Click() runs the onClick handlers unless the button is switched off:
// not interactable, disabled, inactive, or under a canvas group that is not interactable.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Button : public Behaviour, public IPointerClickHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;

    bool IsInteractable() const;
    // True when the handlers ran.
    bool Click();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
