/*
 * Turns a list of UI draw commands into one vertex buffer and draws it with a single call. Draw
 * queues six vertices per panel or visible glyph, in command order, so later shapes cover earlier
 * ones; a mode number in each vertex lets one shader handle both. Glyphs are rasterised when a
 * code point is first needed at a pixel size, packed into a shared atlas texture and then found
 * again by key. The OpenGL context must be current throughout, construction and destruction
 * included.
 */
#include "app/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/TrueTypeFont.h"

namespace app {

namespace {

constexpr int kAtlasSize = 1024;

// Maps pixels to clip space with y up: on a screen 800 pixels wide, x 0 becomes -1, 400 becomes 0
// and 800 becomes 1. aShape carries the corner radius, the mode and the border width, in the order
// in which Vertex ends.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor; out vec4 vLocal; out vec3 vShape;
void main() {
    vUv = aUv; vColor = aColor; vLocal = aLocal; vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Panels: a rounded rectangle by its signed distance (in the panel's own turned frame), one
// pixel of smooth edge; an outlined one keeps the band of its border. Glyphs: the atlas's
// coverage.
const char* kFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor; in vec4 vLocal; in vec3 vShape;
uniform sampler2D uAtlas;
out vec4 frag;
void main() {
    if (vShape.y < 0.5) {
        float r = vShape.x;
        vec2 q = abs(vLocal.xy) - vLocal.zw + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        if (vShape.z > 0.0) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
        frag = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
    } else {
        frag = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    }
})";

}  // namespace

UiRenderer::UiRenderer(const engine::TrueTypeFont* font) : font_(font), program_("ui", kVs, kFs) {
    uScreen_ = program_.Uniform("uScreen");
    uAtlas_ = program_.Uniform("uAtlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attr = [&](GLuint i, GLint n, std::size_t offsetFloats) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetFloats * sizeof(float)));
    };
    // Offsets count floats in Vertex: 2 position, 2 atlas, 4 colour, 4 local place and half size,
    // 3 shape, 15 in all. A change to the struct must be repeated here and in the shader's
    // locations.
    attr(0, 2, 0);
    attr(1, 2, 2);
    attr(2, 4, 4);
    attr(3, 4, 8);
    attr(4, 3, 12);
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    std::vector<unsigned char> blank(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Returns a glyph's place in the atlas, rasterising it on a miss. The reference is good only until
// the next call, which may clear the map.
const UiRenderer::GlyphSlot& UiRenderer::Glyph(char32_t codepoint, int pixelSize) {
    // The code point sits above 16 bits of size: A (65) at 20 pixels gives 65 x 65536 + 20 =
    // 4259860. Sizes must stay under 65536 to keep keys distinct.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize & 0xFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    engine::TrueTypeFont::Glyph g = font_->Rasterize(codepoint, static_cast<float>(pixelSize));
    // Shelf packing: a glyph that does not fit in the row with its one-texel gap opens a new row
    // below the tallest one so far. At penX_ 1010 a glyph 14 wide needs 1025 texels, so it moves
    // down.
    if (penX_ + g.width + 1 > kAtlasSize) {
        penX_ = 0;
        penY_ += rowH_ + 1;
        rowH_ = 0;
    }
    if (penY_ + g.height + 1 > kAtlasSize) {
        // Full: start over; the glyphs of this frame are uploaded again as they are asked for.
        glyphs_.clear();
        penX_ = penY_ = rowH_ = 0;
        std::vector<unsigned char> blank(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, blank.data());
    }
    GlyphSlot s{};
    s.width = g.width;
    s.height = g.height;
    s.xOffset = g.xOffset;
    s.yOffset = g.yOffset;
    // An empty glyph such as a space takes no texels but is still stored, so it is not rasterised
    // again.
    if (g.width > 0 && g.height > 0 && g.height < kAtlasSize) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // Glyph rows are tightly packed bytes of any width; the default alignment would expect
        // each row to start on a multiple of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, g.coverage.data());
        const float inv = 1.0f / kAtlasSize;
        s.u0 = static_cast<float>(penX_) * inv;
        s.v0 = static_cast<float>(penY_) * inv;
        s.u1 = static_cast<float>(penX_ + g.width) * inv;
        s.v1 = static_cast<float>(penY_ + g.height) * inv;
        penX_ += g.width + 1;
        rowH_ = std::max(rowH_, g.height);
    }
    return glyphs_.emplace(key, s).first->second;
}

// lx and ly stay unturned while x and y are turned, so the shader measures the distance to the
// edge in the panel's own frame. With half size 50 x 20 and radius 8, the point (50, 0) gives q =
// (8, -12) and d = 0, which is half coverage; a border of 2 fills the band from d = -2 to 0.
void UiRenderer::Panel(const engine::UiDrawCommand& cmd) {
    const engine::Rect& r = cmd.rect;
    const engine::Color& c = cmd.color;
    const float hx = r.width * 0.5f, hy = r.height * 0.5f, cx = r.x + hx, cy = r.y + hy;
    const float cs = std::cos(cmd.angle), sn = std::sin(cmd.angle);
    // Corners in the panel's own frame, one pixel of margin so the smooth edge is not cut, then
    // turned about the centre onto the screen.
    auto v = [&](float lx, float ly) {
        return Vertex{cx + lx * cs - ly * sn,
                      cy + lx * sn + ly * cs,
                      0,
                      0,
                      c.r,
                      c.g,
                      c.b,
                      c.a,
                      lx,
                      ly,
                      hx,
                      hy,
                      cmd.radius,
                      0,
                      cmd.outline};
    };
    const float mx = hx + 1, my = hy + 1;
    const Vertex a = v(-mx, -my), b = v(mx, -my), cc = v(mx, my), d = v(-mx, my);
    verts_.insert(verts_.end(), {a, b, cc, a, cc, d});
}

void UiRenderer::Text(const engine::UiDrawCommand& cmd) {
    if (!font_) return;
    // Glyphs are rasterised at whole sizes and the quad makes up the rest: size 15.6 uses the 16
    // pixel glyph at scale 0.975.
    const int px = std::max(1, static_cast<int>(std::lround(cmd.text.size)));
    const float scale = cmd.text.size / static_cast<float>(px);
    for (const engine::PlacedRun& run : cmd.text.runs) {
        const engine::Color c{run.color.r, run.color.g, run.color.b, run.color.a * cmd.color.a};
        float pen = run.baseline.x;
        for (std::size_t i = 0; i < run.text.size();) {
            const char32_t cp = engine::NextCodepoint(run.text, i);
            const GlyphSlot& g = Glyph(cp, px);
            if (g.width > 0 && g.height > 0) {
                // Atlas rows run down; the screen's y runs up.
                const float x0 = std::round(pen) + static_cast<float>(g.xOffset) * scale;
                const float top = std::round(run.baseline.y) - static_cast<float>(g.yOffset) * scale;
                const float x1 = x0 + static_cast<float>(g.width) * scale,
                            bottom = top - static_cast<float>(g.height) * scale;
                auto v = [&](float x, float y, float u, float vv) {
                    return Vertex{x, y, u, vv, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, 1, 0};
                };
                const Vertex a = v(x0, bottom, g.u0, g.v1), b = v(x1, bottom, g.u1, g.v1), cc = v(x1, top, g.u1, g.v0),
                             d = v(x0, top, g.u0, g.v0);
                verts_.insert(verts_.end(), {a, b, cc, a, cc, d});
            }
            // pen keeps its fractions and only a rounded copy places the quad, so rounding errors
            // do not add up along a run. Blank glyphs advance it too.
            pen += font_->Advance(cp, cmd.text.size);
        }
    }
}

void UiRenderer::Draw(const std::vector<engine::UiDrawCommand>& commands, int width, int height) {
    verts_.clear();
    for (const engine::UiDrawCommand& cmd : commands) {
        if (cmd.kind == engine::UiDrawCommand::Kind::Panel)
            Panel(cmd);
        else
            Text(cmd);
    }
    if (verts_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors, so the target's alpha gathers coverage as 1 - (1 - a)(1 - b)
    // instead of having the source alpha multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    program_.Use();
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(uAtlas_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace app
