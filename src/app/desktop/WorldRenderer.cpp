/*
 * Draws the scene seen by the main camera with a sun and its shadow map, lamps, a sky, ribbons and
 * particles. Draw is the entry: it sets up the camera and the sun, then Collect fills items_ and
 * lights_ and BuildUnlit fills unlitVerts_. These lists are rebuilt each frame and drawn in a
 * fixed order: shadow map, sky, opaque items, see-through items, unlit quads. Meshes and models
 * are uploaded on first use and cached by address with a weak pointer, so the cache does not keep
 * them alive. Items hold raw pointers into that cache and serve for one frame.
 */
#include "app/desktop/WorldRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace app {

using engine::Color;
using engine::Vector3;

namespace {

constexpr int kShadowSize = 1024;
// Point lights the mesh shader takes (its kMaxLights).
constexpr std::size_t kMaxLights = 16;
// The sun shines down from the front-left; its light reaches 40 m round the camera's focus.
const Vector3 kSunDir = Vector3{-0.45f, -1.0f, 0.35f}.normalized();
// Half the width of the sun's box: 40 units over 1024 texels is about 0.039 units a texel, so a
// larger reach makes shadows coarser. The focus offset in Draw and the margin in Place follow from
// it, but the sun's distance of 40 and its depth range of 1 to 100 are set separately.
constexpr float kShadowReach = 20.0f;

// The world position is passed on because lamps, haze and the side test work in world units.
// uNormalMat is separate from uModel, so uneven scaling does not tilt normals away from the
// surface.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal; out vec3 vWorld; out vec4 vLight; out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
})";

// Sky light, sun and lamps add up, are multiplied by the material and vertex colours, and fade
// into haze: none up to 40 units, half at 120, full at 200. A lamp 5 units away with range 10 has
// fade 0.5, which squares to 0.25. Lit averages nine shadow lookups for a soft edge and treats
// what lies beside or beyond the map as lit. Its bias of 0.002 is about 0.2 units over the sun's
// depth range of 99. kMaxLights here must equal the C++ constant.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal; in vec3 vWorld; in vec4 vLight; in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uSunDir, uCamPos;
uniform sampler2DShadow uShadow;
const int kMaxLights = 16;
uniform int uLightCount;
uniform vec4 uLightPos[kMaxLights];     // xyz position, w range
uniform vec3 uLightColor[kMaxLights];   // colour times intensity
uniform vec3 uLightMin[kMaxLights], uLightMax[kMaxLights];  // the area it is kept to
out vec4 frag;
vec3 Lamps(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        if (any(lessThan(vWorld, uLightMin[i])) || any(greaterThan(vWorld, uLightMax[i]))) continue;
        vec3 to = uLightPos[i].xyz - vWorld;
        float d = length(to);
        float fade = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        // Half of it wraps round, so what faces away from the lamp is not black.
        float ndl = max(dot(n, to / max(d, 1e-4)), 0.0) * 0.75 + 0.25;
        sum += uLightColor[i] * ndl * fade * fade;
    }
    return sum;
}
float Lit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) s += texture(uShadow, vec3(p.xy + vec2(x, y) * texel, p.z - 0.002));
    return s / 9.0;
}
void main() {
    vec3 n = normalize(vNormal);
    // Open shapes (planes, quads) are seen from either side: light the side that faces the eye.
    if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.45, 0.50, 0.60), n.y * 0.5 + 0.5);
    vec3 c = uColor.rgb * vColor.rgb * (ambient + vec3(1.0, 0.95, 0.85) * 0.75 * ndl * Lit() + Lamps(n));
    float d = length(vWorld - uCamPos);
    c = mix(c, vec3(0.62, 0.74, 0.88), clamp((d - 40.0) / 160.0, 0.0, 1.0));
    frag = vec4(c, uColor.a * vColor.a);
})";

// Reads only the position from the vertex layout of the mesh shader, so one vertex array serves
// both passes.
const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); })";

const char* kShadowFs = R"(#version 330 core
void main() {})";

// A full-screen triangle; each pixel's view direction picks the sky's colour.
const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 0.999, 1.0);
})";

// Blends from the horizon up to the zenith or down to the ground. Powers below 1 leave the horizon
// colour quickly, so up = 0.3 is already about 49 percent zenith. The sun is a tight disc (power
// 400) inside a wide glow (power 8).
const char* kSkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSunDir;
out vec4 frag;
void main() {
    vec3 d = normalize(vDir);
    float up = clamp(d.y, -1.0, 1.0);
    vec3 horizon = vec3(0.80, 0.86, 0.93), zenith = vec3(0.25, 0.47, 0.85), ground = vec3(0.35, 0.33, 0.30);
    vec3 c = up >= 0.0 ? mix(horizon, zenith, pow(up, 0.6)) : mix(horizon, ground, pow(-up, 0.4));
    float sun = max(dot(d, -uSunDir), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 2.0 + pow(sun, 8.0) * 0.15);
    frag = vec4(c, 1.0);
})";

// Ribbons and particles: colour per vertex; particles (u >= 0) fade out from their centre.
const char* kUnlitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv; out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); })";

// Negative u marks a ribbon, which keeps its alpha throughout. For a particle, uv (0.5, 0.5) is
// the centre with full alpha and (1, 0.5) lies on the rim with none.
const char* kUnlitFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
out vec4 frag;
void main() {
    float a = vColor.a;
    if (vUv.x >= 0.0) a *= clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
    frag = vec4(vColor.rgb, a);
})";

using MeshVertex = WorldRenderer::MeshVertex;

struct MeshData {
    std::vector<MeshVertex> verts;
    std::vector<GLuint> indices;
};

// A mesh with normals of its own as it stands, its vertices shared by the triangles that meet
// there (a smooth sphere shades each vertex once, not six times). Without normals: one vertex
// per triangle corner, each with the average of the normals of the triangles around its vertex
// that bend less than 50 degrees from its own: round shapes look round, boxes keep their edges.
// Normals point away from the mesh's middle.
std::vector<MeshVertex> CornerVertices(const engine::Mesh& mesh);
MeshData BuildVertices(const engine::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const auto& given = mesh.normals();
    MeshData out;
    if (!given.empty()) {
        // Needs at least as many normals as vertices. Only position and normal are filled in, so
        // the vertex colour keeps its default.
        out.verts.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            out.verts.push_back({v[i].x, v[i].y, v[i].z, given[i].x, given[i].y, given[i].z});
        out.indices.assign(t.begin(), t.end());
        return out;
    }
    out.verts = CornerVertices(mesh);
    for (std::size_t i = 0; i < out.verts.size(); ++i) out.indices.push_back(static_cast<GLuint>(i));
    return out;
}

std::vector<MeshVertex> CornerVertices(const engine::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Needs an index count that is a multiple of three, because the last loop looks up faceN[i /
    // 3] for every index.
    const std::size_t tris = t.size() / 3;
    std::vector<Vector3> faceN(tris);
    double outward = 0;
    const Vector3 mid = mesh.bounds().center;
    for (std::size_t i = 0; i < tris; ++i) {
        const Vector3 &a = v[static_cast<std::size_t>(t[i * 3])], &b = v[static_cast<std::size_t>(t[i * 3 + 1])],
                      &c = v[static_cast<std::size_t>(t[i * 3 + 2])];
        faceN[i] = Vector3::Cross(b - a, c - a).normalized();
        // Sums how far the normals point away from the middle, since the winding may go either
        // way. A unit cube wound inwards gives 12 x -0.5 = -6, so every normal is turned round.
        outward += Vector3::Dot(faceN[i], (a + b + c) * (1.0f / 3) - mid);
    }
    if (outward < 0)
        for (auto& n : faceN) n = n * -1.0f;
    // Triangles around each vertex position (shared positions, not only shared indices).
    std::unordered_map<long long, std::vector<std::size_t>> around;
    // Rounds to a ten-thousandth of a unit, so vertices split in the mesh but lying at the same
    // place meet again. Each coordinate keeps 21 bits: 1.5 becomes 15000, and keys repeat after
    // 2097152 steps, about 209.7 units, so a mesh has to span less than that for its keys to stay
    // distinct.
    auto key = [](const Vector3& p) {
        auto q = [](float f) { return static_cast<long long>(std::lround(f * 10000.0f)) & 0x1FFFFF; };
        return (q(p.x) << 42) | (q(p.y) << 21) | q(p.z);
    };
    for (std::size_t i = 0; i < t.size(); ++i) around[key(v[static_cast<std::size_t>(t[i])])].push_back(i / 3);
    // The cosine of 50 degrees is about 0.643. Neighbouring faces of a cube have a dot product of
    // 0 and stay apart; neighbours on a 24-sided cylinder bend by 15 degrees, which gives 0.966,
    // and are averaged.
    const float crease = std::cos(50.0f * engine::Mathf::Deg2Rad);
    std::vector<MeshVertex> out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Vector3& p = v[static_cast<std::size_t>(t[i])];
        const Vector3& own = faceN[i / 3];
        Vector3 n;
        for (std::size_t f : around[key(p)])
            if (Vector3::Dot(faceN[f], own) >= crease) n += faceN[f];
        // The sum can be zero when no normal passed the test, as with a triangle of no area; the
        // corner then takes its own face's normal.
        n = n.magnitude() > 0 ? n.normalized() : own;
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    }
    return out;
}

// Moves the origin and the three unit points and takes the differences, so rotation and scale both
// end up in the axes.
Mat4 ModelOf(const engine::Transform& t) {
    const Vector3 o = t.TransformPoint({0, 0, 0});
    return FromAxes(o, t.TransformPoint({1, 0, 0}) - o, t.TransformPoint({0, 1, 0}) - o,
                    t.TransformPoint({0, 0, 1}) - o);
}

Color RendererColor(engine::Renderer& r) {
    if (r.hasInstanceMaterial()) return r.material().color();
    return r.sharedMaterial() ? r.sharedMaterial()->color() : Color::white();
}

// A repeatable pseudo-random number in 0..1 for particle k of an effect.
float Hash(unsigned k) {
    // Shifts and multiplications spread the input bits, and the low 24 bits then make the
    // fraction, both ends included. 0 stays 0 through every step, so Hash(0) is 0.
    k ^= k >> 16;
    k *= 0x7feb352dU;
    k ^= k >> 15;
    k *= 0x846ca68bU;
    k ^= k >> 16;
    return static_cast<float>(k & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

// Builds the four programs, then looks up their uniforms once. An array such as uLightPos is
// looked up by its bare name, which gives its first element; UploadLights fills the rest by count.
// The OpenGL context must be current here and in the destructor.
WorldRenderer::WorldRenderer()
    : mesh_("mesh", kMeshVs, kMeshFs),
      shadow_("shadow", kShadowVs, kShadowFs),
      sky_("sky", kSkyVs, kSkyFs),
      unlit_("unlit", kUnlitVs, kUnlitFs) {
    uModel_ = mesh_.Uniform("uModel");
    uViewProj_ = mesh_.Uniform("uViewProj");
    uNormal_ = mesh_.Uniform("uNormalMat");
    uLightVP_ = mesh_.Uniform("uLightViewProj");
    uColor_ = mesh_.Uniform("uColor");
    uSun_ = mesh_.Uniform("uSunDir");
    uCam_ = mesh_.Uniform("uCamPos");
    uShadowMap_ = mesh_.Uniform("uShadow");
    uLightCount_ = mesh_.Uniform("uLightCount");
    uLightPos_ = mesh_.Uniform("uLightPos");
    uLightColor_ = mesh_.Uniform("uLightColor");
    uLightMin_ = mesh_.Uniform("uLightMin");
    uLightMax_ = mesh_.Uniform("uLightMax");
    uShadowModel_ = shadow_.Uniform("uModel");
    uShadowVP_ = shadow_.Uniform("uLightViewProj");
    uSkyInv_ = sky_.Uniform("uInvViewProj");
    uSkySun_ = sky_.Uniform("uSunDir");
    uUnlitVP_ = unlit_.Uniform("uViewProj");

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup through sampler2DShadow answers whether the given depth is less
    // than or equal to the stored one, which is what Lit adds up. Without it that sampler's
    // results are undefined.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The sky makes its corners from gl_VertexID and reads no attributes, but a core profile still
    // wants a vertex array bound to draw.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &unlitVao_);
    glGenBuffers(1, &unlitVbo_);
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

WorldRenderer::~WorldRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &unlitVbo_);
    glDeleteVertexArrays(1, &unlitVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
}

// Looks for a live upload. A stale one is freed and erased here, which Store relies on, since
// emplace does not replace an entry that exists.
const WorldRenderer::GpuMesh* WorldRenderer::Cached(const void* key) {
    auto it = meshes_.find(key);
    // A mesh or model at a reused address is a new one: its weak pointer has expired.
    if (it != meshes_.end() && !it->second.source.expired()) return &it->second;
    if (it != meshes_.end()) {
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        glDeleteVertexArrays(1, &it->second.vao);
        meshes_.erase(it);
    }
    return nullptr;
}

const WorldRenderer::GpuMesh* WorldRenderer::Upload(const std::shared_ptr<engine::Mesh>& mesh) {
    // The cache checks address and lifetime only, so a mesh edited in place goes on showing its
    // first upload.
    if (const GpuMesh* g = Cached(mesh.get())) return g;
    const MeshData data = BuildVertices(*mesh);
    return Store(mesh.get(), mesh, data.verts, data.indices);
}

// A model's opaque parts as one mesh, each part placed and coloured in it, so a sofa of twelve
// parts is one draw.
const WorldRenderer::GpuMesh* WorldRenderer::Upload(const std::shared_ptr<const engine::Model>& model) {
    if (const GpuMesh* g = Cached(model.get())) return g;
    MeshData all;
    for (std::size_t i = 0; i < model->parts().size(); ++i) {
        const engine::ModelPart& part = model->parts()[i];
        const std::shared_ptr<engine::Mesh>& mesh = model->PartMesh(i);
        // See-through parts are left to AddModel, which lists them one by one. A model without
        // opaque parts is stored with a count of 0, and AddModel tests for that.
        if (part.colour.a < 1.0f || !mesh) continue;
        const MeshData one = BuildVertices(*mesh);
        // A part's indices count from its own first vertex, so they are shifted: after a first
        // part of 24 vertices, index 0 of the second becomes 24.
        const auto base = static_cast<GLuint>(all.verts.size());
        for (const MeshVertex& v : one.verts) {
            const Vector3 p = part.position + part.rotation * Vector3{v.px, v.py, v.pz};
            const Vector3 n = part.rotation * Vector3{v.nx, v.ny, v.nz};
            all.verts.push_back({p.x, p.y, p.z, n.x, n.y, n.z, part.colour.r, part.colour.g, part.colour.b, 1});
        }
        for (GLuint k : one.indices) all.indices.push_back(base + k);
    }
    return Store(model.get(), model, all.verts, all.indices);
}

// Only a weak pointer to the source is kept, so when the mesh or model dies its buffers stay until
// the same address is asked for again or the renderer is destroyed.
const WorldRenderer::GpuMesh* WorldRenderer::Store(const void* key, std::weak_ptr<const void> source,
                                                   const std::vector<MeshVertex>& verts,
                                                   const std::vector<GLuint>& indices) {
    GpuMesh g;
    g.source = std::move(source);
    g.count = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(6 * sizeof(float)));
    // The vertex array remembers the index buffer bound while it is active, so this must happen
    // before it is unbound; the draws then bind the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &meshes_.emplace(key, g).first->second;
}

void WorldRenderer::Collect(const Vector3& camPos, const Reach& reach) {
    // Must be set before the walk, as Place tests each candidate against it.
    reach_ = reach;
    items_.clear();
    lights_.clear();
    // One walk over the scene for the three kinds it draws from.
    engine::Engine::Current().VisitObjects([&](engine::GameObject* go) {
        if (go->destroyPending() || !go->activeInHierarchy()) return false;
        for (auto& c : go->components()) {
            if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get()))
                AddMesh(*r);
            else if (auto* m = dynamic_cast<engine::ModelRenderer*>(c.get()))
                AddModel(*m);
            else if (auto* l = dynamic_cast<engine::Light*>(c.get()); l && l->enabled() && l->intensity > 0)
                lights_.push_back(l);
        }
        return false;
    });
    // Opaque first, then see-through ones.
    std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return i.color.a >= 1.0f; });
    // The lights nearest the camera when there are more than the shader takes.
    if (lights_.size() > kMaxLights) {
        // Only the nearest 16 are put in order; the rest stay unsorted and are cut off. Squared
        // distances give the same order without square roots.
        std::partial_sort(lights_.begin(), lights_.begin() + kMaxLights, lights_.end(),
                          [&](const engine::Light* a, const engine::Light* b) {
                              return (a->transform().position() - camPos).sqrMagnitude() <
                                     (b->transform().position() - camPos).sqrMagnitude();
                          });
        lights_.resize(kMaxLights);
    }
}

// Decides whether an item shows in the view, may throw a shadow, or neither. An object behind the
// camera can still cast a shadow into the picture, so the two answers are kept apart, and an item
// is dropped only when both are no.
bool WorldRenderer::Place(const engine::Bounds& bounds, Item& item) const {
    // A margin, so the front-end's aspect and the shadows' soft edge never clip what shows.
    engine::Bounds b = bounds;
    b.extents += Vector3{0.5f, 0.5f, 0.5f};
    item.seen = engine::GeometryUtility::TestPlanesAABB(reach_.view, b);
    // Across the sun's view the shadow map spans 2 x kShadowReach metres.
    const Vector3 at = reach_.lightViewProj.TransformPoint(b.center);
    // at runs from -1 to 1 across the map, so the object's size is put on that scale. Half sizes
    // of 1 have grown to 1.5, with a diagonal of about 2.6 and grow 0.13, so centres up to 1.13
    // still count. Depth along the sun's direction is not tested.
    const float grow = b.extents.magnitude() / kShadowReach;
    item.shadows = std::fabs(at.x) < 1 + grow && std::fabs(at.y) < 1 + grow;
    return item.seen || item.shadows;
}

void WorldRenderer::AddMesh(engine::MeshRenderer& r) {
    if (!r.enabled()) return;
    auto* filter = r.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangles().empty()) return;
    const Color c = RendererColor(r);
    if (c.a <= 0) return;
    Item item{nullptr, ModelOf(r.transform()), c};
    if (!Place(r.bounds(), item)) return;
    item.mesh = item.caster = Upload(filter->sharedMesh());
    item.casterModel = item.model;
    items_.push_back(item);
}

void WorldRenderer::AddModel(engine::ModelRenderer& r) {
    if (!r.enabled() || !r.model()) return;
    // The part colours are already in the uploaded vertices, and this tint multiplies them in the
    // shader. A tint with alpha below 1 puts the whole model among the see-through items, which
    // cast no shadow.
    const Color tint = RendererColor(r);
    if (tint.a <= 0) return;
    const engine::Model& model = *r.model();
    const Mat4 world = ModelOf(r.transform());
    Item placed{nullptr, world, tint};
    if (!Place(r.bounds(), placed)) return;
    if (const GpuMesh* opaque = Upload(r.model()); opaque->count > 0) {
        placed.mesh = opaque;
        // Its shadow is its box: soft at the map's 4 cm a texel, and a car's or a sofa's
        // shadow reads the same, for a dozen triangles instead of thousands.
        if (!box_) box_ = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
        const engine::Bounds b = model.bounds();
        placed.caster = Upload(box_);
        // The cube is stretched to the bounds' size and moved to their centre before the model's
        // own placement applies: bounds of 2 x 1 x 4 give axes of length 2, 1 and 4.
        placed.casterModel = world * FromAxes(b.center, {b.size().x, 0, 0}, {0, b.size().y, 0}, {0, 0, b.size().z});
        items_.push_back(placed);
    }
    // See-through parts (glass, a bottle) are drawn on their own, after everything opaque.
    for (std::size_t i = 0; i < model.parts().size(); ++i) {
        const engine::ModelPart& part = model.parts()[i];
        const std::shared_ptr<engine::Mesh>& mesh = model.PartMesh(i);
        if (part.colour.a >= 1.0f || !mesh || mesh->triangles().empty()) continue;
        const engine::Quaternion& q = part.rotation;
        const Mat4 local = FromAxes(part.position, q * Vector3::right(), q * Vector3::up(), q * Vector3::forward());
        // Alphas multiply: glass of 0.4 in a model tinted to 0.5 is drawn at 0.2. The item's last
        // value, false, keeps the part out of the shadow map.
        const Color c{part.colour.r * tint.r, part.colour.g * tint.g, part.colour.b * tint.b, part.colour.a * tint.a};
        items_.push_back({Upload(mesh), world * local, c, placed.seen, false});
    }
}

void WorldRenderer::DrawShadows(const Mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on slanted faces, so lit surfaces do not
    // shade themselves; the bias in Lit works to the same end.
    glPolygonOffset(2.0f, 4.0f);
    shadow_.Use();
    glUniformMatrix4fv(uShadowVP_, 1, GL_FALSE, lightViewProj.data());
    for (const Item& i : items_) {
        if (i.color.a < 1.0f || !i.shadows || !i.caster) continue;
        glUniformMatrix4fv(uShadowModel_, 1, GL_FALSE, i.casterModel.data());
        glBindVertexArray(i.caster->vao);
        glDrawElements(GL_TRIANGLES, i.caster->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldRenderer::BuildUnlit(const Vector3& camPos, const engine::Quaternion& camRot) {
    unlitVerts_.clear();
    auto quad = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col,
                    bool soft) {
        const float u0 = soft ? 0.0f : -1.0f, u1 = soft ? 1.0f : -1.0f;
        const UnlitVertex va{a.x, a.y, a.z, u0, u0, col.r, col.g, col.b, col.a};
        const UnlitVertex vb{b.x, b.y, b.z, u1, u0, col.r, col.g, col.b, col.a};
        const UnlitVertex vc{c.x, c.y, c.z, u1, u1, col.r, col.g, col.b, col.a};
        const UnlitVertex vd{d.x, d.y, d.z, u0, u1, col.r, col.g, col.b, col.a};
        unlitVerts_.insert(unlitVerts_.end(), {va, vb, vc, va, vc, vd});
    };
    // Lines: each segment a strip across the view, its width blended from start to end.
    for (engine::LineRenderer* line : engine::FindObjectsOfType<engine::LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) continue;
        Color col = RendererColor(*line);
        if (!line->sharedMaterial() && !line->hasInstanceMaterial()) col = {0.3f, 0.85f, 1.0f, 0.9f};
        const auto& pts = line->positions();
        const int n = static_cast<int>(pts.size());
        // A loop of 4 points has 4 segments, the last running from point 3 back to 0 through the
        // remainder below; an open line has 3.
        const int segments = line->loop ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            Vector3 a = pts[static_cast<std::size_t>(i)], b = pts[static_cast<std::size_t>((i + 1) % n)];
            if (!line->useWorldSpace) {
                a = line->transform().TransformPoint(a);
                b = line->transform().TransformPoint(b);
            }
            const float t0 = static_cast<float>(i) / static_cast<float>(segments),
                        t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
            // Widths are at least 0.05 and are halved for the two sides. Going from 0.3 to 0 over
            // three segments, the middle one narrows from 0.2 to 0.1, so w0 is 0.1 and w1 is 0.05.
            const float w0 = std::max(0.05f, line->startWidth + (line->endWidth - line->startWidth) * t0) * 0.5f;
            const float w1 = std::max(0.05f, line->startWidth + (line->endWidth - line->startWidth) * t1) * 0.5f;
            // Square to both the segment and the line of sight, so the strip turns its width to
            // the eye. A segment of no length, or one pointing straight at the eye, gives no such
            // direction and is skipped.
            Vector3 side = Vector3::Cross(b - a, (a + b) * 0.5f - camPos);
            if (side.magnitude() < 1e-6f) continue;
            side = side.normalized();
            quad(a - side * w0, b - side * w1, b + side * w1, a + side * w0, col, false);
        }
    }
    // Particles: a puff of soft dots rising and fading through each cycle of a playing effect.
    const Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
    const float now = static_cast<float>(engine::Time::time());
    for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        if (!ps->isPlaying() || !ps->gameObject().activeInHierarchy()) continue;
        const Vector3 origin = ps->transform().position();
        const std::string& name = ps->gameObject().name();
        const bool smoke = name.find("Smoke") != std::string::npos;
        const Color base = smoke ? Color{0.75f, 0.75f, 0.78f, 0.5f} : Color{1.0f, 0.85f, 0.3f, 0.8f};
        const unsigned seed = static_cast<unsigned>(ps->GetInstanceID()) * 7919u;
        for (unsigned k = 0; k < 24; ++k) {
            // Nothing is stored per particle: its phase follows from the time and its hash. At 3.0
            // s, 3.0 / 1.2 = 2.5, and a hash of 0.7 makes that 3.2, so the particle is 0.2 into
            // its cycle.
            const float life = 1.2f, phase = std::fmod(now / life + Hash(seed + k), 1.0f);
            const float ang = Hash(seed + k * 3 + 1) * 6.2832f, spread = smoke ? 0.15f : 0.6f;
            // Smoke climbs steadily by 0.8 a cycle, while the other kind arcs: at phase 0.5 it is
            // 0.15 + 0.4 = 0.55 up, and near phase 1 it is back at about 0.3.
            const Vector3 p =
                origin + Vector3{std::cos(ang), 0, std::sin(ang)} * (spread * phase) +
                Vector3::up() * ((smoke ? 0.8f : 0.3f) * phase + (smoke ? 0 : 0.4f * std::sin(phase * 3.1416f)));
            const float s = (smoke ? 0.06f + 0.18f * phase : 0.05f) * 1.0f;
            Color c = base;
            c.a *= 1.0f - phase;
            quad(p - right * s - up * s, p + right * s - up * s, p + right * s + up * s, p - right * s + up * s, c,
                 true);
        }
    }
}

void WorldRenderer::DrawUnlit(const Mat4& viewProj) {
    if (unlitVerts_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are tested against the meshes' depth but leave none of their own, so overlapping ones
    // do not cut holes in each other. The mask must be turned on again below, since glClear leaves
    // the depth buffer alone while it is off.
    glDepthMask(GL_FALSE);
    unlit_.Use();
    glUniformMatrix4fv(uUnlitVP_, 1, GL_FALSE, viewProj.data());
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlitVerts_.size() * sizeof(UnlitVertex)), unlitVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(unlitVerts_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets uniforms of the program in use, so mesh_ must be active. All 16 slots are sent, the spare
// ones as zeros, and uLightCount keeps the shader from reading those; Collect has already cut the
// list to fit the arrays.
void WorldRenderer::UploadLights() {
    std::array<float, kMaxLights * 4> pos{};
    std::array<float, kMaxLights * 3> colour{}, lo{}, hi{};
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        const engine::Light& l = *lights_[i];
        const Vector3 p = l.transform().position();
        const Vector3 a = l.hasArea() ? l.area.min() : Vector3{-1e9f, -1e9f, -1e9f};
        const Vector3 b = l.hasArea() ? l.area.max() : Vector3{1e9f, 1e9f, 1e9f};
        // The shader divides by the range, so it must not be zero.
        const float at[4] = {p.x, p.y, p.z, std::max(l.range, 0.01f)};
        const float col[3] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        std::copy(at, at + 4, pos.begin() + static_cast<std::ptrdiff_t>(i * 4));
        std::copy(col, col + 3, colour.begin() + static_cast<std::ptrdiff_t>(i * 3));
        const float mins[3] = {a.x, a.y, a.z}, maxs[3] = {b.x, b.y, b.z};
        std::copy(mins, mins + 3, lo.begin() + static_cast<std::ptrdiff_t>(i * 3));
        std::copy(maxs, maxs + 3, hi.begin() + static_cast<std::ptrdiff_t>(i * 3));
    }
    const auto n = static_cast<GLsizei>(kMaxLights);
    glUniform1i(uLightCount_, static_cast<GLint>(lights_.size()));
    glUniform4fv(uLightPos_, n, pos.data());
    glUniform3fv(uLightColor_, n, colour.data());
    glUniform3fv(uLightMin_, n, lo.data());
    glUniform3fv(uLightMax_, n, hi.data());
}

void WorldRenderer::Draw(int width, int height) {
    drawnMeshes_ = 0;
    engine::Camera* cam = engine::Camera::main();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // Without a camera these values serve the sky alone; the rest of the scene is skipped.
    Vector3 camPos{0, 1.6f, -5};
    engine::Quaternion camRot;
    float fov = 60, nearZ = 0.1f, farZ = 500;
    if (cam) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        fov = cam->fieldOfView();
        nearZ = std::max(cam->nearClipPlane(), 0.01f);
        farZ = std::max(cam->farClipPlane(), nearZ + 1);
    }
    const Mat4 viewProj = Perspective(fov, aspect, nearZ, farZ) * ViewFrom(camPos, camRot);

    // The shadow map follows a point a little ahead of the camera.
    const Vector3 focus = camPos + (camRot * Vector3::forward()) * (kShadowReach * 0.4f);
    const Vector3 eye = focus - kSunDir * 40.0f;
    // LookRotation needs an up that is not parallel to the view direction. The sun's y is about
    // -0.87, so the usual up serves; forward takes over for a sun almost straight overhead.
    const engine::Quaternion sunRot =
        engine::Quaternion::LookRotation(kSunDir, std::abs(kSunDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    const Mat4 lightViewProj =
        Orthographic(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 100.0f) * ViewFrom(eye, sunRot);
    const auto g0 = std::chrono::steady_clock::now();
    if (cam) {
        // What lies outside both the view and the shadow map's reach is not drawn at all.
        Collect(camPos, {engine::GeometryUtility::CalculateFrustumPlanes(*cam), lightViewProj});
        BuildUnlit(camPos, camRot);
    } else {
        items_.clear();
        lights_.clear();
        unlitVerts_.clear();
    }
    gatherMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g0).count();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Comes first because the mesh pass reads the map, and because it changes the framebuffer and
    // the viewport, which is set again below. With no items the map keeps its old content, and
    // nothing is drawn that would read it.
    if (!items_.empty()) DrawShadows(lightViewProj);

    glViewport(0, 0, width, height);
    glClearColor(0.62f, 0.74f, 0.88f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Sky behind everything (drawn at the far plane, without writing depth).
    glDepthMask(GL_FALSE);
    sky_.Use();
    const Mat4 inv = Inverse(viewProj);
    glUniformMatrix4fv(uSkyInv_, 1, GL_FALSE, inv.data());
    glUniform3f(uSkySun_, kSunDir.x, kSunDir.y, kSunDir.z);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    if (!cam) return;

    mesh_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
    glUniformMatrix4fv(uLightVP_, 1, GL_FALSE, lightViewProj.data());
    glUniform3f(uSun_, kSunDir.x, kSunDir.y, kSunDir.z);
    glUniform3f(uCam_, camPos.x, camPos.y, camPos.z);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(uShadowMap_, 0);
    UploadLights();
    bool blending = false;
    for (const Item& i : items_) {
        if (!i.seen) continue;
        // Collect put opaque items first, so blending is switched on once, at the first
        // see-through item, and stays on to the end of the list.
        if (i.color.a < 1.0f && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            blending = true;
        }
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, i.model.data());
        const std::array<float, 9> n = NormalMatrix(i.model);
        glUniformMatrix3fv(uNormal_, 1, GL_FALSE, n.data());
        glUniform4f(uColor_, i.color.r, i.color.g, i.color.b, i.color.a);
        glBindVertexArray(i.mesh->vao);
        glDrawElements(GL_TRIANGLES, i.mesh->count, GL_UNSIGNED_INT, nullptr);
        ++drawnMeshes_;
    }
    if (blending) glDisable(GL_BLEND);
    DrawUnlit(viewProj);
    glBindVertexArray(0);
}

}  // namespace app
