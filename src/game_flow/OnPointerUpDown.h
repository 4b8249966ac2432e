// Turns press and release on an element into scene-bound events; the string forms, bound in
// scenes, open a web address.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

class OnPointerUpDown : public engine::MonoBehaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    engine::UiEvent<> onPointerDown;
    engine::UiEvent<> onPointerUp;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // Open `value` in the browser (http and https only).
    void OnPointerDown(const std::string& value);
    void OnPointerUp(const std::string& value);
};
