// What the UI looks like this frame, as a list of shapes in drawing order: rounded panels
// (images, button looks in their state's tint, slider tracks, fills and knobs, the shapes of
// icons, which may be turned or only outlined) and placed text.
// Pure computation over the laid-out model; the desktop renderer turns it into pixels and the
// smoke test checks pictures against it.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/TextLayout.h"

namespace engine {

class Font;
class GameObject;

struct UiDrawCommand {
    enum class Kind { Panel, Text };
    Kind kind = Kind::Panel;
    GameObject* object = nullptr;
    Rect rect;          // pixels, y up
    Color color;        // panels: fill; texts: alpha multiplier of the runs
    float radius = 0;   // panels: corner radius, pixels
    float angle = 0;    // panels: turned about the rect's centre, radians, anticlockwise
    float outline = 0;  // panels: only a border this wide, pixels, inside the rect; 0 fills it
    TextBlock text;     // texts
};

std::vector<UiDrawCommand> PaintUi(float screenWidth, float screenHeight, const Font& font);

}  // namespace engine
