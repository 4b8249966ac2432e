/*
 * Reads a whole font file into memory and answers metric and bitmap requests from it through
 * stb_truetype. Load is the only way to get an instance, so the other methods can count on an
 * initialised font. Metrics are kept in font units and scaled to the asked size on each call.
 */
#include "platform/ui/TrueTypeFont.h"

#include <fstream>
#include <iterator>

#include "platform/core/Debug.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

// `info` points into `data`, so the bytes must stay unchanged and in place as long as the font is
// used. Moving the owning pointer leaves them where they are.
struct TrueTypeFont::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float ScaleFor(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
TrueTypeFont::~TrueTypeFont() = default;

std::filesystem::path TrueTypeFont::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::unique_ptr<TrueTypeFont> TrueTypeFont::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("Font: cannot read " + file.string());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is turned away before stb_truetype reads a header from it.
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Debug::LogError("Font: " + file.string() + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::unique_ptr<TrueTypeFont> f(new TrueTypeFont());
    f->impl_ = std::move(impl);
    return f;
}

float TrueTypeFont::Advance(char32_t codepoint, float size) const {
    if (codepoint == U'\n') return 0;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &lsb);
    return static_cast<float>(advance) * impl_->ScaleFor(size);
}

float TrueTypeFont::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->ScaleFor(size); }

float TrueTypeFont::LineHeight(float size) const {
    // stb_truetype gives the descent as a negative number, so subtracting it adds: 1900 - (-500) +
    // 0 is 2400 units.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->ScaleFor(size);
}

TrueTypeFont::Glyph TrueTypeFont::Rasterize(char32_t codepoint, float size) const {
    Glyph g;
    const float s = impl_->ScaleFor(size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.xOffset = x0;
    g.yOffset = y0;
    // Characters without ink, such as a space, end here with empty coverage.
    if (g.width <= 0 || g.height <= 0) return g;
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    // The stride equals the width, so rows lie packed without padding.
    stbtt_MakeCodepointBitmap(&impl_->info, g.coverage.data(), g.width, g.height, g.width, s, s,
                              static_cast<int>(codepoint));
    return g;
}

}  // namespace engine
