/*
 * Turns the laid-out elements into a flat list of draw commands. The layout visits them in drawing
 * order, and for each one the callback adds its image, slider, icon and text in that order, so a
 * label lies over the picture on the same object. Each part's alpha is multiplied by the
 * element's, and panels without a visible area or alpha add no command.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiIcon.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiText.h"

namespace engine {

namespace {
// Multiplies channel by channel, so white as `b` leaves `a` as it is apart from the alpha factor.
Color Tint(const Color& a, const Color& b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

void Panel(std::vector<UiDrawCommand>& out, GameObject* go, const Rect& r, const Color& c, float radius) {
    if (c.a <= 0.0f || r.width <= 0 || r.height <= 0) return;
    UiDrawCommand cmd;
    cmd.object = go;
    cmd.rect = r;
    cmd.color = c;
    cmd.radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    out.push_back(std::move(cmd));
}
}  // namespace

std::vector<UiDrawCommand> PaintUi(float screenWidth, float screenHeight, const Font& font) {
    std::vector<UiDrawCommand> out;
    UiLayout::ForEach(screenWidth, screenHeight, [&](const UiElement& e) {
        GameObject* go = e.object;
        if (e.alpha <= 0.0f) return;
        const Button* button = go->GetComponent<Button>();
        if (auto* img = go->GetComponent<Image>(); img && img->enabled()) {
            Rect r = e.rect;
            // The left edge stays put, so a partly filled image is cut from the right.
            r.width *= img->fillAmount();
            const Color tint = button && button->enabled() ? button->CurrentTint() : Color::white();
            Panel(out, go, r, Tint(img->color, tint, e.alpha), img->cornerRadius * e.scale);
        }
        if (auto* s = go->GetComponent<Slider>(); s && s->enabled()) {
            // Track across the middle, the filled part up to the value, a knob when it can be dragged.
            const float h = std::min(e.rect.height, 24.0f * e.scale);
            Rect track{e.rect.x, e.rect.y + (e.rect.height - h) * 0.5f, e.rect.width, h};
            Panel(out, go, track, Tint({0.1f, 0.1f, 0.14f, 0.85f}, Color::white(), e.alpha), h * 0.5f);
            Rect fill = track;
            fill.width *= s->normalizedValue();
            Panel(out, go, fill, Tint({0.33f, 0.8f, 0.36f, 1}, Color::white(), e.alpha), h * 0.5f);
            if (s->interactable) {
                const float k = std::min(e.rect.height, 44.0f * e.scale);
                // Centred on the end of the fill: with a track 200 wide from x = 0, a value at
                // 0.25 and k = 44, the fill ends at 50 and the knob spans 28 to 72. At either end
                // of the track half the knob sticks out.
                Rect knob{fill.x + fill.width - k * 0.5f, e.rect.y + (e.rect.height - k) * 0.5f, k, k};
                Panel(out, go, knob, Tint(Color::white(), Color::white(), e.alpha), k * 0.5f);
            }
        }
        if (auto* icon = go->GetComponent<UiIcon>(); icon && icon->enabled())
            PaintIcon(*icon, go, e.rect, e.scale, e.alpha, out);
        if (auto* t = go->GetComponent<UiText>(); t && t->enabled() && !t->text().empty()) {
            std::vector<TextRun> runs =
                t->richText ? ParseRichText(t->text(), t->color) : std::vector<TextRun>{{t->text(), t->color}};
            UiDrawCommand cmd;
            cmd.kind = UiDrawCommand::Kind::Text;
            cmd.object = go;
            cmd.rect = e.rect;
            // The runs carry their own colours, so only the element's alpha goes here.
            cmd.color = {1, 1, 1, e.alpha};
            cmd.text = LayoutText(runs, e.rect, font, t->fontSize * e.scale, t->alignment, t->wrap);
            if (!cmd.text.runs.empty()) out.push_back(std::move(cmd));
        }
    });
    return out;
}

}  // namespace engine
