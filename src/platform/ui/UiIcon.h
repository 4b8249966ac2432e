// A small picture drawn from shapes, for the marks on buttons and cards: a padlock on what is
// locked, a tick on what is owned, a frame around what is chosen. No sprite is needed: the
// painter turns it into rounded, turned and outlined panels (UiPainter.h), so it draws the same
// at every size and the headless model knows exactly what is shown.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class GameObject;
struct UiDrawCommand;

enum class IconShape {
    Padlock,  // a shackle over a body with a keyhole, in the largest square of the rect
    Tick,     // a check mark, in the largest square of the rect
    Frame,    // a border along the whole rect, inside it
};

class UiIcon : public Behaviour {
public:
    IconShape shape = IconShape::Padlock;
    Color color = Color::white();
    Color detailColor{0.1f, 0.11f, 0.16f, 1};  // the padlock's keyhole
    float thickness = 8;                       // Frame: the border's width, canvas units
    float cornerRadius = 0;                    // Frame: the outer corners' radius, canvas units
};

// Appends the shapes of `icon` drawn in `rect` (pixels, y up), `scale` pixels per canvas unit,
// every colour's alpha times `alpha`.
void PaintIcon(const UiIcon& icon, GameObject* object, const Rect& rect, float scale, float alpha,
               std::vector<UiDrawCommand>& out);

}  // namespace engine
