// Small builders for scene content: named children, UI canvases, panels, texts, buttons and
// sliders. Every scene builder and scene test makes its UI through these.
#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace engine {
class Button;
class Slider;
class Text;
class Image;
}  // namespace engine

namespace scenes {

// A new object under `parent` (a root when null) at a local position.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name,
                          const engine::Vector3& localPosition = {});
// A root object with a Canvas; higher sortingOrder draws on top.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A panel: a plain object under a canvas, shown or hidden as one.
engine::GameObject* MakePanel(engine::GameObject* parent, const std::string& name, bool shown = true);
engine::Text* MakeText(engine::GameObject* parent, const std::string& name, const std::string& text);
// A button whose label is a child text. `onClick` may be empty (the caller binds it later).
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                           std::function<void()> onClick = {});
engine::Slider* MakeSlider(engine::GameObject* parent, const std::string& name, float min, float max, float value);
engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, float fill = 1.0f);

}  // namespace scenes
