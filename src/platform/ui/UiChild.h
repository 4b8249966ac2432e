// Small builders for code that lays out a UI tree by hand (the simulated ad screens, the
// reward card): a child element placed by one anchor, and a label on an element. Both put what
// they make on the layer "UI".
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace engine {

class GameObject;
class RectTransform;
class Text;

// A new child of `parent` named `name`, anchored and pivoted at `anchor` (0..1 of the parent),
// `offset` from there and `size` big, in canvas units.
RectTransform* MakeUiChild(GameObject* parent, const std::string& name, const Vector2& anchor, const Vector2& offset,
                           const Vector2& size);
// A label on `go` with `text`, `fontSize` (canvas units) and `colour`.
Text* AddLabel(GameObject* go, const std::string& text, float fontSize, const Color& colour);

}  // namespace engine
