// Draws the UI model (canvases, texts, buttons, sliders, images) and the world view with
// Dear ImGui. Layout is the model's hierarchy order: the UI model has no pixel positions.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace app {

class UiDrawer {
public:
    void Draw(float width, float height);

private:
    void DrawTree(engine::GameObject& go, int depth);
};

// Rich text without its mark-up tags, for plain drawing.
std::string StripMarkup(const std::string& text);

}  // namespace app
