/*
 * Turns an icon into panel draw commands appended to the caller's list. PaintIcon picks the shapes
 * for the icon's kind and hands them to a short-lived helper, which scales their alpha, drops what
 * would be invisible and limits the corner radius. Later commands lie over earlier ones, so the
 * order of the calls is part of the picture.
 */
#include "platform/ui/UiIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiPainter.h"

namespace engine {

namespace {

struct Shapes {
    GameObject* object;
    float alpha;
    std::vector<UiDrawCommand>& out;

    void Add(const Rect& r, const Color& c, float radius, float angle = 0, float outline = 0) const {
        if (c.a * alpha <= 0 || r.width <= 0 || r.height <= 0) return;
        UiDrawCommand cmd;
        cmd.object = object;
        cmd.rect = r;
        cmd.color = {c.r, c.g, c.b, c.a * alpha};
        cmd.radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
        cmd.angle = angle;
        cmd.outline = outline;
        out.push_back(std::move(cmd));
    }
    // A bar with round ends from a to b, `width` across.
    void Capsule(const Vector2& a, const Vector2& b, float width, const Color& c) const {
        const float dx = b.x - a.x, dy = b.y - a.y;
        // Adding the width puts the centres of the round ends on a and b: from (0, 0) to (30, 40)
        // with width 10 the bar is 50 + 10 = 60 long.
        const float length = std::sqrt(dx * dx + dy * dy) + width;
        const Vector2 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        Add({mid.x - length * 0.5f, mid.y - width * 0.5f, length, width}, c, width * 0.5f, std::atan2(dy, dx));
    }
};

}  // namespace

void PaintIcon(const UiIcon& icon, GameObject* object, const Rect& rect, float scale, float alpha,
               std::vector<UiDrawCommand>& out) {
    const Shapes shapes{object, alpha, out};
    if (icon.shape == IconShape::Frame) {
        // At least one pixel, because an outline of 0 would fill the whole rect.
        const float w = std::max(1.0f, icon.thickness * scale);
        shapes.Add(rect, icon.color, icon.cornerRadius * scale, 0, w);
        return;
    }
    // The largest square of the rect, centred; shapes are laid out in its units (0..1, y up).
    const float s = std::min(rect.width, rect.height);
    const float x0 = rect.x + (rect.width - s) * 0.5f, y0 = rect.y + (rect.height - s) * 0.5f;
    auto at = [&](float u, float v) { return Vector2{x0 + u * s, y0 + v * s}; };
    auto box = [&](float u, float v, float w, float h) { return Rect{x0 + u * s, y0 + v * s, w * s, h * s}; };
    if (icon.shape == IconShape::Padlock) {
        // The shackle's lower half hides behind the body.
        shapes.Add(box(0.25f, 0.36f, 0.5f, 0.6f), icon.color, 0.25f * s, 0, 0.11f * s);
        shapes.Add(box(0.14f, 0.04f, 0.72f, 0.5f), icon.color, 0.09f * s);
        // The keyhole comes after the body, which would otherwise cover it.
        shapes.Add(box(0.43f, 0.26f, 0.14f, 0.14f), icon.detailColor, 0.07f * s);
        shapes.Add(box(0.47f, 0.14f, 0.06f, 0.18f), icon.detailColor, 0.03f * s);
    } else {
        const float t = 0.16f * s;
        // Both strokes end at (0.4, 0.26), so their round ends overlap into a smooth corner.
        shapes.Capsule(at(0.18f, 0.5f), at(0.4f, 0.26f), t, icon.color);
        shapes.Capsule(at(0.4f, 0.26f), at(0.84f, 0.78f), t, icon.color);
    }
}

}  // namespace engine
