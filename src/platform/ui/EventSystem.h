// Delivers pointer notices to the UI model. The front-end passes the pointer (its mouse acts as
// one finger) through PointerDown/Move/Up, which hit-test the laid-out UI and send each notice
// to the top-most element under the pointer, or the nearest of its parents that handles it;
// automation clicks an element by its object's name.
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class GameObject;

namespace EventSystem {
// Each handler on the object hears the notice, unless the object is inactive or a canvas group
// above it does not block raycasts. Returns whether any handler heard it.
bool SendPointerClick(GameObject& target, const Vector2& position = {});
bool SendPointerDown(GameObject& target, const Vector2& position = {});
bool SendPointerUp(GameObject& target, const Vector2& position = {});
bool SendDrag(GameObject& target, const Vector2& position);
// Down, up, then click on the first active object of that name that carries a Button.
// False, with an error line, when no such button exists or it is not interactable.
bool ClickByName(std::string_view objectName);

// The top-most element under a screen point (pixels, y up, on the engine's screen size) that
// takes pointer notices: an Image or text marked as a raycast target, or a button or slider, in
// a canvas that lets raycasts through. Null over empty screen.
GameObject* RaycastTopmost(const Vector2& screenPoint);
// The pointer's life: down on the top-most element (press), moves drag what was pressed, up
// releases it and clicks it when the pointer is still over the same element. Each returns
// whether the UI took the pointer (so the world should not see it).
bool PointerDown(const Vector2& screenPoint);
bool PointerMove(const Vector2& screenPoint);
bool PointerUp(const Vector2& screenPoint);
bool PointerHeldByUi();
// Hears each click the pointer's life delivers, just before the element's handlers do (a
// session recorder names what was clicked); one listener per engine, none to stop.
void SetClickListener(std::function<void(GameObject&)> listener);
}  // namespace EventSystem

}  // namespace engine
