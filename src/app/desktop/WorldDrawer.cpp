#include "app/desktop/WorldDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace app {

using namespace engine;

namespace {

struct Face {
    std::array<ImVec2, 4> corners;
    float depth;  // mean camera distance, for painter's order
    ImU32 colour;
};

ImU32 Shade(const Color& c, float light) {
    light = Mathf::Clamp(light, 0.25f, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r * light, c.g * light, c.b * light, std::max(c.a, 0.2f)));
}

}  // namespace

void WorldDrawer::Draw(float width, float height) {
    Camera* cam = Camera::main();
    if (!cam) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Vector3 light = Vector3{0.4f, 1.0f, -0.3f}.normalized();
    const Vector3 camPos = cam->transform().position();
    std::vector<Face> faces;
    // Corner index bits: x, y, z of the box; each face lists its corners in order round it.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static const Vector3 kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        Bounds b = r->bounds();
        Color c = r->sharedMaterial() ? r->sharedMaterial()->color() : Color::white();
        if (r->hasInstanceMaterial()) c = r->material().color();
        Vector3 corner[8];
        ImVec2 screen[8];
        bool behind = false;
        for (int i = 0; i < 8; ++i) {
            Vector3 lo = b.min(), hi = b.max();
            corner[i] = {(i & 4) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 1) ? hi.z : lo.z};
            Vector3 s = cam->WorldToScreenPoint(corner[i]);
            if (s.z <= cam->nearClipPlane()) behind = true;
            // Screen points count up from the bottom; ImGui counts down from the top.
            screen[i] = ImVec2(s.x / static_cast<float>(cam->pixelWidth()) * width,
                               height - s.y / static_cast<float>(cam->pixelHeight()) * height);
        }
        if (behind) continue;
        for (int f = 0; f < 6; ++f) {
            Vector3 centre;
            for (int k = 0; k < 4; ++k) centre += corner[kFaces[f][k]] * 0.25f;
            if (Vector3::Dot(kNormals[f], camPos - centre) <= 0) continue;  // facing away
            Face face;
            for (int k = 0; k < 4; ++k) face.corners[static_cast<std::size_t>(k)] = screen[kFaces[f][k]];
            face.depth = Vector3::Distance(camPos, centre);
            face.colour = Shade(c, 0.45f + 0.55f * Vector3::Dot(kNormals[f], light));
            faces.push_back(face);
        }
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (const Face& f : faces) dl->AddQuadFilled(f.corners[0], f.corners[1], f.corners[2], f.corners[3], f.colour);
    for (LineRenderer* line : FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) continue;
        for (int i = 1; i < line->positionCount(); ++i) {
            Vector3 a = cam->WorldToScreenPoint(line->GetPosition(i - 1));
            Vector3 b2 = cam->WorldToScreenPoint(line->GetPosition(i));
            if (a.z <= 0 || b2.z <= 0) continue;
            auto toIm = [&](const Vector3& s) {
                return ImVec2(s.x / static_cast<float>(cam->pixelWidth()) * width,
                              height - s.y / static_cast<float>(cam->pixelHeight()) * height);
            };
            dl->AddLine(toIm(a), toIm(b2), IM_COL32(80, 220, 255, 255), 3.0f);
        }
    }
}

}  // namespace app
