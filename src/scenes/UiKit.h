// Small builders for scene content: named children, UI canvases, panels, texts, buttons and
// sliders, and where they sit on screen. Every scene builder and scene test makes its UI
// through these. Positions and sizes are canvas units of a 1920 x 1080 reference screen (the
// canvas scaler fits them to the window); y runs up.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiIcon.h"
#include "platform/ui/UiText.h"

namespace engine {
class Button;
class Slider;
class Text;
class Image;
class RectTransform;
}  // namespace engine

namespace scenes {

// The colours of the game's screens.
namespace Palette {
inline constexpr engine::Color kBackdrop{0.11f, 0.14f, 0.22f, 1};
// Cards (dialogs, notes, notices) are solid: what lies behind never shows through their text.
inline constexpr engine::Color kPanel{0.07f, 0.08f, 0.12f, 1};
inline constexpr engine::Color kTrack{1, 1, 1, 0.16f};  // the empty length of a bar
inline constexpr engine::Color kPlay{0.24f, 0.74f, 0.32f, 1};
inline constexpr engine::Color kButton{0.2f, 0.46f, 0.86f, 1};
inline constexpr engine::Color kDanger{0.86f, 0.27f, 0.24f, 1};
inline constexpr engine::Color kAccent{1.0f, 0.66f, 0.16f, 1};
inline constexpr engine::Color kText{0.96f, 0.96f, 0.98f, 1};
}  // namespace Palette

// Where an element hangs in its parent: a corner, an edge's middle, the centre, or stretched
// across the whole parent or along one edge.
enum class Anchor {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Stretch,
    StretchTop,
    StretchBottom,
    StretchLeft,
    StretchRight
};
// Gives `go` a rect transform anchored and pivoted at the preset's point, `position` from it
// and `size` (for stretched presets: added to the parent's span, so negative values are
// margins, and the stretched direction's size is usually 0).
engine::RectTransform* Place(engine::GameObject* go, Anchor anchor, const engine::Vector2& position = {},
                             const engine::Vector2& size = {100, 100});

// A new object under `parent` (a root when null) at a local position.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name,
                          const engine::Vector3& localPosition = {});
// A root object with a Canvas and a canvas scaler for the reference screen; higher
// sortingOrder draws on top.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A panel: an object under a canvas, filling its parent, shown or hidden as one. Give it a
// look with Look() and a place with Place().
engine::GameObject* MakePanel(engine::GameObject* parent, const std::string& name, bool shown = true);
// A coloured (rounded when radius > 0) look on an object.
engine::Image* Look(engine::GameObject* go, const engine::Color& colour, float radius = 0);
// A text filling its parent (Place() it to move it).
engine::Text* MakeText(engine::GameObject* parent, const std::string& name, const std::string& text, float size = 40,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A rounded button in `colour` whose label is a child text, 360 x 100 at the parent's centre.
// `onClick` may be empty (the caller binds it later).
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                           std::function<void()> onClick = {}, const engine::Color& colour = Palette::kButton);
// The click event of a button object (one made by MakeButton), for binding it after the scene is
// built.
engine::UiEvent<>& OnClick(engine::GameObject* button);
// A slider 600 x 48 at the parent's centre.
engine::Slider* MakeSlider(engine::GameObject* parent, const std::string& name, float min, float max, float value);
engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, float fill = 1.0f);
// A mark drawn from shapes (a padlock, a tick, a frame) filling its parent; Place() it to move it.
// It takes no pointer notices.
engine::UiIcon* MakeIcon(engine::GameObject* parent, const std::string& name, engine::IconShape shape,
                         const engine::Color& colour);

// A screen laid out as a table: where each named element under a root sits. `fontSize` (above
// 0) sizes the element's own text or its button label; `colour` (when its alpha is above 0)
// colours the element's look, or its text when it has no look.
struct Placement {
    std::string name;
    Anchor anchor;
    engine::Vector2 position;
    engine::Vector2 size;
    float fontSize = 0;
    engine::Color colour{0, 0, 0, 0};
};
// Places every element of the table found under `root` (hidden ones too); a name that is not
// there is an error line naming it.
void Arrange(engine::GameObject* root, std::initializer_list<Placement> table);
void Arrange(engine::GameObject* root, const std::vector<Placement>& table);
// The object named `name` at or below `root` (hidden ones too), the first in tree order; null
// when there is none.
engine::GameObject* FindUnder(engine::GameObject* root, const std::string& name);

}  // namespace scenes
