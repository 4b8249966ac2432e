// The layout pass over the UI model: every shown canvas, in drawing order (sortingOrder, then
// each canvas's tree parent first, children in order), with each element's rectangle in screen
// pixels (y up, origin bottom-left), its pixels per canvas unit and the alpha its canvas groups
// leave it. A canvas covers the screen; its elements are laid out clear of the screen slots
// that can show over it (ScreenSlots.h). Pure computation: the renderer draws from it, the event
// system hit-tests with it, headless runs and tests use it as is.
#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace engine {

class GameObject;
class Canvas;

struct UiElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    Rect rect;        // pixels
    float scale = 1;  // pixels per canvas unit
    float alpha = 1;  // product of the canvas groups above (and on) it
};

namespace UiLayout {
// Calls `visit` for each active element under each enabled screen canvas (world-space canvases
// are scenery, not part of it), in drawing order. A canvas
// hidden by a canvas group of alpha 0 still lays out (it may take clicks), with alpha 0.
void ForEach(float screenWidth, float screenHeight, const std::function<void(const UiElement&)>& visit);
// The element's rectangle on a screen of that size; false when the object is not under an
// enabled canvas.
bool RectOf(const GameObject& object, float screenWidth, float screenHeight, UiElement& out);
// The same on the engine's current screen size.
bool RectOf(const GameObject& object, UiElement& out);
}  // namespace UiLayout

}  // namespace engine
