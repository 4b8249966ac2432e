// Text set in a rectangle: colour tags split it into runs, words wrap onto lines that fit the
// width, and what does not fit (too wide a word, too many lines) is cut with an ellipsis, so no
// text runs outside its rectangle unseen. Pure computation over a Font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiText.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits "<color=green>go</color> now" into coloured runs. Known tags: <color=NAME>,
// <color=#RRGGBB>, <color=#RRGGBBAA>, </color>, nested; other tags such as <b> are dropped from
// the drawn text. An unknown colour name keeps the colour around it.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& base);
// The colour a tag names ("green", "#ff8800"), or false.
bool ParseColorName(std::string_view name, Color& out);

struct PlacedRun {
    std::string text;
    Color color;
    Vector2 baseline;  // pixels, y up: the pen's start on the baseline
    float width = 0;
};

struct TextBlock {
    std::vector<PlacedRun> runs;
    float size = 0;          // pixels per em
    bool truncated = false;  // an ellipsis replaced what did not fit
    int lines = 0;
};

// `size` is in pixels; `rect` in pixels, y up.
TextBlock LayoutText(const std::vector<TextRun>& runs, const Rect& rect, const Font& font, float size,
                     TextAnchor alignment, bool wrap);

}  // namespace engine
