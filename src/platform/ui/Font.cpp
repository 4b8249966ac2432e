/*
 * Decodes UTF-8 one character at a time and adds up the advances the concrete font gives, so a
 * string's width is a plain sum without kerning.
 */
#include "platform/ui/Font.h"

namespace engine {

char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed and is decoded afresh: E2 41 gives
        // U+FFFD, then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

float Font::Measure(std::string_view utf8, float size) const {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size();) w += Advance(NextCodepoint(utf8, i), size);
    return w;
}

float HeadlessFont::Advance(char32_t codepoint, float size) const { return codepoint == U'\n' ? 0.0f : size * 0.55f; }

}  // namespace engine
