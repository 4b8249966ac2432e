/*
 * Keeps a per-run list of named screen areas and works out what room they leave for a canvas.
 * ClearArea cuts full-width strips off the top or bottom of the screen; KeepClear then moves a
 * rectangle out of the remaining boxes without leaving that area. Both count only slots that can
 * show now and that cover the canvas's order, and both leave their input whole when no engine is
 * running.
 */
#include "platform/ui/ScreenSlots.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PerRun.h"

namespace engine {

namespace {

struct SlotList {
    std::vector<ScreenSlot> slots;
};

// Pixels per reference unit, as a canvas scaler's defaults (1920 x 1080, match 0.5) give them.
float ReferenceScale(float w, float h) {
    if (w <= 0 || h <= 0) return 1;
    // Averaging the logarithms gives the geometric mean of the two ratios: 3840 x 1080 has ratios
    // 2 and 1, so the scale is about 1.41.
    return std::exp2((std::log2(w / 1920.0f) + std::log2(h / 1080.0f)) * 0.5f);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

Rect ScreenSlot::RectOn(float screenWidth, float screenHeight) const {
    const float scale = ReferenceScale(screenWidth, screenHeight);
    Rect r;
    r.width = strip() ? screenWidth : size.x * scale;
    r.height = size.y * scale;
    // The anchor also serves as the pivot, so at 0 or 1 the slot lies flush with that screen edge
    // and at 0.5 it is centred.
    r.x = anchor.x * screenWidth - anchor.x * r.width;
    r.y = anchor.y * screenHeight - anchor.y * r.height;
    return r;
}

void ScreenSlots::Reserve(ScreenSlot slot) {
    auto& slots = PerRun<SlotList>().slots;
    for (ScreenSlot& s : slots)
        if (s.name == slot.name) {
            s = std::move(slot);
            return;
        }
    slots.push_back(std::move(slot));
}

void ScreenSlots::Release(const std::string& name) {
    std::erase_if(PerRun<SlotList>().slots, [&](const ScreenSlot& s) { return s.name == name; });
}

const std::vector<ScreenSlot>& ScreenSlots::All() { return PerRun<SlotList>().slots; }

Rect ScreenSlots::ClearArea(float w, float h, int canvasOrder) {
    Rect area{0, 0, w, h};
    if (!Engine::TryCurrent()) return area;
    for (const ScreenSlot& s : All()) {
        if (!s.strip() || canvasOrder >= s.coversBelowOrder || !s.CanShow()) continue;
        const Rect r = s.RectOn(w, h);
        if (s.anchor.y >= 0.5f) {
            area.height = std::min(area.height, std::max(0.0f, r.y - area.y));
        } else {
            // The top edge stays put while the bottom rises: a 100-pixel strip at the bottom of a
            // 1080-pixel screen gives y 100 and height 980.
            const float top = area.y + area.height;
            area.y = std::max(area.y, r.y + r.height);
            area.height = std::max(0.0f, top - area.y);
        }
    }
    return area;
}

Rect ScreenSlots::KeepClear(const Rect& in, float w, float h, int canvasOrder) {
    if (!Engine::TryCurrent()) return in;
    const Rect area = ClearArea(w, h, canvasOrder);
    Rect r = in;
    for (const ScreenSlot& s : All()) {
        if (s.strip() || canvasOrder >= s.coversBelowOrder || !s.CanShow()) continue;
        const Rect b = s.RectOn(w, h);
        if (!Overlap(r, b)) continue;
        // The four ways out, each the distance to just past the slot's side.
        const float moves[4][2] = {{b.x + b.width - r.x, 0},
                                   {b.x - (r.x + r.width), 0},
                                   {0, b.y + b.height - r.y},
                                   {0, b.y - (r.y + r.height)}};
        // Sideways first: a control moved up or down lands among the others of its edge.
        float best = -1;
        // Stays as it is when no way out fits the clear area; the rectangle then keeps its place
        // over the slot.
        Rect chosen = r;
        // With the rectangle at x 100, width 50, and the slot at x 120, width 200, the sideways
        // moves are 220 right and 30 left; the shorter one that fits wins, and vertical moves are
        // tried only if neither fits.
        for (int i = 0; i < 4 && !(i == 2 && best >= 0); ++i) {
            const auto& m = moves[i];
            Rect c = r;
            c.x += m[0];
            c.y += m[1];
            if (c.x < area.x || c.y < area.y || c.x + c.width > area.x + area.width ||
                c.y + c.height > area.y + area.height)
                continue;
            const float d = std::fabs(m[0]) + std::fabs(m[1]);
            if (best < 0 || d < best) {
                best = d;
                chosen = c;
            }
        }
        r = chosen;
    }
    return r;
}

}  // namespace engine
