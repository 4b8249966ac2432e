// Delivers pointer notices to the UI model. The front-end calls these after its own hit test;
// automation clicks an element by its object's name.
#pragma once

#include <string_view>

#include "platform/ui/PointerEvents.h"

namespace engine {

class GameObject;

namespace EventSystem {
// Each handler on the object hears the notice, unless the object is inactive or a canvas group
// above it does not block raycasts. Returns whether any handler heard it.
bool SendPointerClick(GameObject& target);
bool SendPointerDown(GameObject& target);
bool SendPointerUp(GameObject& target);
// Down, up, then click on the first active object of that name that carries a Button.
// False, with an error line, when no such button exists or it is not interactable.
bool ClickByName(std::string_view objectName);
}  // namespace EventSystem

}  // namespace engine
