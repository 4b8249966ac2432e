// Draws the world through the main camera with OpenGL 3.3: a sky, every enabled mesh and model
// renderer depth-tested and lit by a directional sun with ambient light and a shadow map and by
// the 16 point lights nearest the camera, each in its material's colour (a model's parts in
// theirs, tinted by it), line renderers as camera-facing ribbons and playing particle effects as
// soft billboards. Reads the scene only through the engine's public render components.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/desktop/GlMath.h"
#include "app/desktop/GlProgram.h"
#include "platform/core/Math.h"
#include "platform/render/GeometryUtility.h"

namespace engine {
class Light;
class Mesh;
class Model;
class MeshRenderer;
class ModelRenderer;
}  // namespace engine

namespace app {

class WorldRenderer {
public:
    // A vertex as the mesh shader takes it: position, normal, colour (white unless a model's part
    // gives its own).
    struct MeshVertex {
        float px, py, pz, nx, ny, nz;
        float r = 1, g = 1, b = 1, a = 1;
    };

    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws into the current framebuffer of `width` x `height` pixels; without a main camera
    // only the sky shows. Clears colour and depth first.
    void Draw(int width, int height);
    bool ok() const { return mesh_.ok() && shadow_.ok() && sky_.ok() && unlit_.ok(); }

    // Counts of the last frame, for the developer overlay.
    int drawnMeshes() const { return drawnMeshes_; }
    // Milliseconds the last frame spent gathering the scene (renderers, lines, particles) on the
    // CPU, without the OpenGL calls.
    double gatherMs() const { return gatherMs_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        std::weak_ptr<const void> source;  // the mesh or the model it was made from
    };
    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        engine::Color color;
        bool seen = true;     // inside the camera's view
        bool shadows = true;  // inside the shadow map's reach
        // What it casts into the shadow map: itself, or for a model its box.
        const GpuMesh* caster = nullptr;
        Mat4 casterModel;
    };
    // Where this frame draws: the camera's view and the shadow map's focus.
    struct Reach {
        std::array<engine::Plane, 6> view;
        Mat4 lightViewProj;  // the shadow map's box, -1..1 across
    };
    struct UnlitVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    const GpuMesh* Upload(const std::shared_ptr<engine::Mesh>& mesh);
    const GpuMesh* Upload(const std::shared_ptr<const engine::Model>& model);
    const GpuMesh* Cached(const void* key);
    const GpuMesh* Store(const void* key, std::weak_ptr<const void> source, const std::vector<MeshVertex>& verts,
                         const std::vector<GLuint>& indices);
    void Collect(const engine::Vector3& camPos, const Reach& reach);
    // Whether what `bounds` holds is seen or casts a shadow this frame; false when neither.
    bool Place(const engine::Bounds& bounds, Item& item) const;
    void AddMesh(engine::MeshRenderer& r);
    void AddModel(engine::ModelRenderer& r);
    void UploadLights();
    void DrawShadows(const Mat4& lightViewProj);
    void BuildUnlit(const engine::Vector3& camPos, const engine::Quaternion& camRot);
    void DrawUnlit(const Mat4& viewProj);

    GlProgram mesh_, shadow_, sky_, unlit_;
    GLint uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uLightVP_ = -1, uColor_ = -1, uSun_ = -1, uCam_ = -1,
          uShadowMap_ = -1;
    GLint uLightCount_ = -1, uLightPos_ = -1, uLightColor_ = -1, uLightMin_ = -1, uLightMax_ = -1;
    GLint uShadowModel_ = -1, uShadowVP_ = -1, uSkyInv_ = -1, uSkySun_ = -1, uUnlitVP_ = -1;
    GLuint shadowFbo_ = 0, shadowTex_ = 0, emptyVao_ = 0, unlitVao_ = 0, unlitVbo_ = 0;
    std::unordered_map<const void*, GpuMesh> meshes_;
    std::vector<Item> items_;
    std::vector<const engine::Light*> lights_;
    Reach reach_;
    std::shared_ptr<engine::Mesh> box_;  // a unit cube: a model's shadow
    std::vector<UnlitVertex> unlitVerts_;
    int drawnMeshes_ = 0;
    double gatherMs_ = 0;
};

}  // namespace app
