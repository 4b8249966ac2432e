/*
 * Turns marked-up text into positioned, coloured runs in two steps. ParseRichText splits the
 * string by colour; LayoutText measures the runs, breaks them into lines, cuts what does not fit
 * and then places each line. A line's width has to stay equal to the sum of its pieces' widths,
 * because wrapping, cutting and alignment read it without measuring again.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One piece of a line: a run's text and colour, measured.
struct Piece {
    std::string text;
    Color color;
    float width = 0;
};
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
};

// Text of the same colour joins the last piece, so a line holds one piece per stretch of colour,
// not one per word.
void Append(Line& line, const std::string& text, const Color& c, float width) {
    if (!line.pieces.empty() && line.pieces.back().color == c) {
        line.pieces.back().text += text;
        line.pieces.back().width += width;
    } else {
        line.pieces.push_back({text, c, width});
    }
    line.width += width;
}

// Cuts the line's end until it and an ellipsis fit `maxWidth`.
void Ellipsize(Line& line, const Font& font, float size, float maxWidth) {
    const float ew = font.Measure(kEllipsis, size);
    // The width drops by each removed character's advance. With 11-pixel characters, "abcdefgh"
    // (88) and a limit of 60 stop at "abcd": 44 + 11 fits, 55 + 11 does not.
    while (!line.pieces.empty() && line.width + ew > maxWidth) {
        Piece& p = line.pieces.back();
        if (p.text.empty()) {
            line.pieces.pop_back();
            continue;
        }
        // Drop the last whole character (UTF-8 continuation bytes go with it).
        std::size_t cut = p.text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(p.text[cut]) & 0xC0) == 0x80) --cut;
        const float w = font.Measure(std::string_view(p.text).substr(cut), size);
        p.text.erase(cut);
        p.width -= w;
        line.width -= w;
        if (p.text.empty()) line.pieces.pop_back();
    }
    // Trailing blanks before the ellipsis read as a gap.
    while (!line.pieces.empty() && !line.pieces.back().text.empty() && line.pieces.back().text.back() == ' ') {
        const float w = font.Advance(U' ', size);
        line.pieces.back().text.pop_back();
        line.pieces.back().width -= w;
        line.width -= w;
    }
    const Color c = line.pieces.empty() ? Color::white() : line.pieces.back().color;
    // A limit narrower than the ellipsis itself has emptied the line by now, and it stays empty.
    if (ew <= maxWidth) Append(line, std::string(kEllipsis), c, ew);
}

}  // namespace

bool ParseColorName(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    };
    if (!name.empty() && (name.front() == '"' || name.front() == '\'') && name.size() >= 2)
        name = name.substr(1, name.size() - 2);
    if (!name.empty() && name[0] == '#') {
        if (name.size() != 7 && name.size() != 9) return false;
        float ch[4] = {1, 1, 1, 1};
        // Six digits fill three channels and leave alpha at 1; eight fill all four. "#ff8800"
        // gives 255, 136 and 0 over 255, about 1, 0.53 and 0.
        for (std::size_t k = 0; k * 2 + 1 < name.size(); ++k) {
            const int hi = Hex(name[1 + 2 * k]), lo = Hex(name[2 + 2 * k]);
            // `out` is written only after all digits have passed; ParseRichText relies on a
            // failure leaving it untouched.
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (const Named& n : kNames) {
        std::string_view nn(n.name);
        // Only the asked name is lowered, so table entries must be in lower case to match.
        if (nn.size() == name.size() && std::equal(nn.begin(), nn.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            out = n.c;
            return true;
        }
    }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const Color& base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().color == stack.back())
            runs.back().text += current;
        else
            runs.push_back({current, stack.back()});
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag.substr(0, 6) == "color=") {
                    // The text gathered so far takes the colour on top of the stack, so it must go
                    // out before the stack changes.
                    flush();
                    Color c = stack.back();
                    ParseColorName(tag.substr(6), c);
                    // Pushed even when the name was unknown, so that the matching closing tag
                    // takes off this entry and not the one around it.
                    stack.push_back(c);
                    i = close;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    // The base colour at the bottom stays, whatever stray closing tags the text
                    // holds.
                    if (stack.size() > 1) stack.pop_back();
                    i = close;
                    continue;
                }
                // Other mark-up (<b>, <size=..>, ...) is not drawn.
                if (!tag.empty() && (std::isalpha(static_cast<unsigned char>(tag[0])) || tag[0] == '/')) {
                    i = close;
                    continue;
                }
            }
        }
        // A '<' with no '>' after it, or followed by neither a letter nor a slash, arrives here
        // and is kept as text, as in "3 < 5".
        current += text[i];
    }
    flush();
    return runs;
}

TextBlock LayoutText(const std::vector<TextRun>& runs, const Rect& rect, const Font& font, float size,
                     TextAnchor alignment, bool wrap) {
    TextBlock block;
    // A rectangle lower than one line takes the text at the size that fits its height.
    if (rect.height > 0 && font.LineHeight(size) > rect.height) size *= rect.height / font.LineHeight(size);
    block.size = size;
    const float lineH = font.LineHeight(size);
    // The small allowance keeps a height of exactly n lines from losing one to rounding; a
    // rectangle without height still gets one line.
    const int maxLines = std::max(1, static_cast<int>((rect.height + 0.01f) / lineH));

    // Words (with the blank after them) and hard breaks, each with its colour.
    std::vector<Line> lines(1);
    bool overflow = false;
    for (const TextRun& run : runs) {
        std::size_t i = 0;
        while (i < run.text.size() && !overflow) {
            if (run.text[i] == '\n') {
                ++i;
                if (static_cast<int>(lines.size()) == maxLines) {
                    overflow = true;
                    break;
                }
                lines.emplace_back();
                continue;
            }
            // Words are cut within one run, so a colour change in mid-word is also a place where
            // the line can wrap.
            std::size_t end = i;
            while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\n') ++end;
            while (end < run.text.size() && run.text[end] == ' ') ++end;
            std::string word(run.text.substr(i, end - i));
            const float w = font.Measure(word, size);
            std::size_t trimmed = word.find_last_not_of(' ');
            const float visible =
                trimmed == std::string::npos ? 0 : font.Measure(std::string_view(word).substr(0, trimmed + 1), size);
            Line* line = &lines.back();
            // Blanks after a word may hang over the edge: with 11-pixel characters and a width of
            // 60, "abc " (44) still takes "d ", as 44 + 11 fits. A word too wide for an empty line
            // stays on it and is cut later.
            if (wrap && !line->pieces.empty() && line->width + visible > rect.width) {
                if (static_cast<int>(lines.size()) == maxLines) {
                    overflow = true;
                    break;
                }
                lines.emplace_back();
                line = &lines.back();
            }
            Append(*line, word, run.color, w);
            i = end;
        }
        if (overflow) break;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line& line = lines[k];
        // Blanks at a line's end take no room.
        while (!line.pieces.empty() && !line.pieces.back().text.empty() && line.pieces.back().text.back() == ' ') {
            const float w = font.Advance(U' ', size);
            line.pieces.back().text.pop_back();
            line.pieces.back().width -= w;
            line.width -= w;
        }
        const bool last = k + 1 == lines.size();
        // When the lines ran out, the last one gets an ellipsis even if it fits, to show that text
        // is missing.
        if (line.width > rect.width + 0.01f || (last && overflow)) {
            Ellipsize(line, font, size, rect.width);
            block.truncated = true;
        }
    }

    // The anchor's number is read as row * 3 + column: 4 is row 1, column 1, centred both ways.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float blockH = lineH * static_cast<float>(lines.size());
    float top = rect.y + rect.height;  // upper
    // `top` is the block's upper edge. For a rectangle 100 high at y 0 and a block 40 high it is
    // 100, 70 or 40 for rows 0 to 2.
    if (row == 1) top = rect.y + (rect.height + blockH) * 0.5f;
    if (row == 2) top = rect.y + blockH;
    const float ascent = font.Ascent(size);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float x = rect.x;
        if (col == 1) x = rect.x + (rect.width - line.width) * 0.5f;
        if (col == 2) x = rect.x + rect.width - line.width;
        // With top 70, line height 24 and ascent 18, the first two baselines lie at 52 and 28.
        const float baseline = top - static_cast<float>(k) * lineH - ascent - (lineH - font.LineHeight(size)) * 0.5f;
        for (const Piece& p : line.pieces) {
            if (!p.text.empty()) block.runs.push_back({p.text, p.color, {x, baseline}, p.width});
            x += p.width;
        }
    }
    block.lines = static_cast<int>(lines.size());
    return block;
}

}  // namespace engine
