// Draws the laid-out UI model (PaintUi's shapes) with OpenGL: rounded panels with smooth edges
// (turned, or only their border, as icons need them) and text from a glyph atlas rasterised on demand from the TrueType
// font.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "platform/ui/UiPainter.h"

namespace engine {
class TrueTypeFont;
}

namespace app {

class UiRenderer {
public:
    // Without a font (null) texts are not drawn.
    explicit UiRenderer(const engine::TrueTypeFont* font);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Draw(const std::vector<engine::UiDrawCommand>& commands, int width, int height);
    bool ok() const { return program_.ok(); }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
        // Panel: place in its own (unturned) frame, half size, corner, border width (0 filled);
        // mode 0 panel, 1 glyph.
        float lx, ly, hx, hy, radius, mode, outline;
    };
    struct GlyphSlot {
        float u0, v0, u1, v1;
        int width, height, xOffset, yOffset;
    };
    const GlyphSlot& Glyph(char32_t codepoint, int pixelSize);
    void Panel(const engine::UiDrawCommand& cmd);
    void Text(const engine::UiDrawCommand& cmd);

    const engine::TrueTypeFont* font_;
    GlProgram program_;
    GLint uScreen_ = -1, uAtlas_ = -1;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    std::vector<Vertex> verts_;
    std::unordered_map<std::uint64_t, GlyphSlot> glyphs_;
    int penX_ = 0, penY_ = 0, rowH_ = 0;  // shelf packing of the atlas
};

}  // namespace app
