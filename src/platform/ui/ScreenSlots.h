// The parts of the screen that something drawn over the game may cover (the ad banners' slots),
// kept by the layout model, one list per run. A screen canvas drawn below a slot lays its
// children out clear of it while it can show: a strip across the whole width takes its height
// off the top or the bottom of the canvas; a box slot moves the elements marked to keep clear
// of it (RectTransform::keepClearOfSlots) aside. So a screen built later cannot forget them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct ScreenSlot {
    std::string name;
    Vector2 anchor{0.5f, 1};  // where on the screen it hangs, 0..1 (its pivot too)
    // Canvas units of the 1920 x 1080 reference screen (scaled as a canvas scaler's default);
    // a width of 0 spans the screen: a strip, at the top (anchor y 1) or the bottom (anchor y 0).
    Vector2 size{0, 100};
    int coversBelowOrder = 900;     // canvases with a lower sortingOrder lie under it
    std::function<bool()> canShow;  // empty: it can show at any time

    bool strip() const { return size.x <= 0; }
    bool CanShow() const { return !canShow || canShow(); }
    // Its rectangle in pixels on a screen of that size (y up, origin bottom-left).
    Rect RectOn(float screenWidth, float screenHeight) const;
};

namespace ScreenSlots {
// Adds the slot, or replaces the one of the same name.
void Reserve(ScreenSlot slot);
void Release(const std::string& name);
const std::vector<ScreenSlot>& All();
// The screen less the strips that can show over a canvas of that order.
Rect ClearArea(float screenWidth, float screenHeight, int canvasOrder);
// `r` moved the least distance (sideways, else up or down, staying in the clear area) clear of the box
// slots that can show over a canvas of that order; as it is when it overlaps none or no move fits.
Rect KeepClear(const Rect& r, float screenWidth, float screenHeight, int canvasOrder);
}  // namespace ScreenSlots

}  // namespace engine
