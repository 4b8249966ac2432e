// Text measuring for the UI layout. The desktop build measures with the TrueType font it draws
// with; headless runs and tests without a font file use HeadlessFont's fixed metric, so the
// same layout code runs everywhere.
#pragma once

#include <string_view>

namespace engine {

class Font {
public:
    virtual ~Font() = default;
    // Horizontal advance of one character at a size (pixels per em), in pixels.
    virtual float Advance(char32_t codepoint, float size) const = 0;
    // Distance from the top of a line to its baseline, and from one baseline to the next.
    virtual float Ascent(float size) const = 0;
    virtual float LineHeight(float size) const = 0;

    // Width of a UTF-8 string on one line.
    float Measure(std::string_view utf8, float size) const;
};

// Every character 0.55 em wide, lines 1.2 em apart: close to a sans-serif's average.
class HeadlessFont final : public Font {
public:
    float Advance(char32_t codepoint, float size) const override;
    float Ascent(float size) const override { return size * 0.9f; }
    float LineHeight(float size) const override { return size * 1.2f; }
};

// Decodes the next character of a UTF-8 string at `i` (moving `i` past it); a malformed byte
// reads as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace engine
