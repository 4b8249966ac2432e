// A TrueType font file read with stb_truetype: measures text for the layout and rasterises
// glyphs for the desktop renderer.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/Font.h"

namespace engine {

class TrueTypeFont final : public Font {
public:
    // Null, with an error line, when the file is missing or not a font.
    static std::unique_ptr<TrueTypeFont> Load(const std::filesystem::path& file);
    // The sans-serif the desktop build uses (DejaVu Sans from fonts-dejavu-core).
    static std::filesystem::path DefaultPath();
    ~TrueTypeFont() override;

    float Advance(char32_t codepoint, float size) const override;
    float Ascent(float size) const override;
    float LineHeight(float size) const override;

    // An 8-bit coverage bitmap of one glyph at `size` pixels per em; offsets place its top-left
    // corner relative to the pen on the baseline (y down).
    struct Glyph {
        int width = 0, height = 0, xOffset = 0, yOffset = 0;
        std::vector<unsigned char> coverage;
    };
    Glyph Rasterize(char32_t codepoint, float size) const;

private:
    TrueTypeFont() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
