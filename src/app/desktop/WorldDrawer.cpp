/*
 * Projects world boxes on the CPU and hands them to ImGui as filled polygons. For each enabled
 * mesh renderer, Draw takes the box sides that face the camera, moves them to camera space, cuts
 * them with ClipNear, projects them and collects them as Face records. With no depth buffer,
 * visibility comes from sorting those records; lines follow on top of all boxes. Clipping has to
 * come before projection, which divides by z. Nothing is kept between calls, and without a main
 * camera nothing is drawn.
 */
#include "app/desktop/WorldDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace app {

using namespace engine;

namespace {

// One visible box side, already clipped and in window pixels.
struct Face {
    std::vector<ImVec2> points;
    float depth;  // camera distance of the farthest corner, for painter's order
    ImU32 colour;
};

ImU32 Shade(const Color& c, float light) {
    // The floor of 0.25 keeps sides turned from the light readable, and the alpha floor of 0.2
    // keeps see-through boxes faintly visible.
    light = Mathf::Clamp(light, 0.25f, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r * light, c.g * light, c.b * light, std::max(c.a, 0.2f)));
}

// Projects camera-space points (x right, y up, z forward) onto the window.
struct Projector {
    // Needs z above 0. With tanHalf 1, aspect 2 and an 800 by 400 window, the point (1, 0.5, 1)
    // lands on x = 600, y = 100; y is flipped because window rows run down.
    float tanHalf, aspect, width, height;
    ImVec2 operator()(const Vector3& p) const {
        float x = p.x / (p.z * tanHalf * aspect), y = p.y / (p.z * tanHalf);
        return ImVec2((x + 1) * 0.5f * width, (1 - y) * 0.5f * height);
    }
};

// Cuts a polygon to the part in front of the near plane, so boxes the camera stands inside
// (floors, walls) still draw.
std::vector<Vector3> ClipNear(const std::vector<Vector3>& in, float nearZ) {
    std::vector<Vector3> out;
    // Walks the edges, keeping corners in front and adding a point where an edge crosses. A quad
    // with one corner behind becomes five points, one wholly behind becomes none, and a convex
    // input stays convex.
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vector3& a = in[i];
        const Vector3& b = in[(i + 1) % in.size()];
        bool aIn = a.z >= nearZ, bIn = b.z >= nearZ;
        if (aIn) out.push_back(a);
        // The ends lie on different sides here, so b.z - a.z is not zero. From z = 1 to z = -1
        // with nearZ 0.1 the factor is -0.9 / -2 = 0.45.
        if (aIn != bIn) out.push_back(a + (b - a) * ((nearZ - a.z) / (b.z - a.z)));
    }
    return out;
}

}  // namespace

void WorldDrawer::Draw(float width, float height) {
    Camera* cam = Camera::main();
    if (!cam) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Vector3 light = Vector3{0.4f, 1.0f, -0.3f}.normalized();
    const Transform& ct = cam->transform();
    const Vector3 camPos = ct.position();
    const Quaternion toCam = Quaternion::Inverse(ct.rotation());
    // The minimum keeps projected points well away from a division by zero.
    const float nearZ = std::max(cam->nearClipPlane(), 0.05f);
    const Projector project{std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad), width / std::max(height, 1.0f), width, height};
    auto toCamSpace = [&](const Vector3& w) { return toCam * (w - camPos); };

    std::vector<Face> faces;
    // Corner index bits: x, y, z of the box; each face lists its corners in order round it.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Same order as kFaces: entry f is the outward normal of face f.
    static const Vector3 kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        Bounds b = r->bounds();
        // An instance material wins over the shared one, and a renderer with neither is white.
        Color c = r->hasInstanceMaterial() ? r->material().color()
                                           : (r->sharedMaterial() ? r->sharedMaterial()->color() : Color::white());
        Vector3 lo = b.min(), hi = b.max();
        Vector3 corner[8];
        for (int i = 0; i < 8; ++i) corner[i] = {(i & 4) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 1) ? hi.z : lo.z};
        for (int f = 0; f < 6; ++f) {
            Vector3 centre;
            for (int k = 0; k < 4; ++k) centre += corner[kFaces[f][k]] * 0.25f;
            // The sign is the same for every point of the side's plane, so its centre is enough.
            if (Vector3::Dot(kNormals[f], camPos - centre) <= 0) continue;  // facing away
            std::vector<Vector3> poly;
            for (int k = 0; k < 4; ++k) poly.push_back(toCamSpace(corner[kFaces[f][k]]));
            poly = ClipNear(poly, nearZ);
            if (poly.size() < 3) continue;
            Face face;
            for (const Vector3& p : poly) face.points.push_back(project(p));
            // Farthest corner first: a floor the camera stands over then goes under what stands on it.
            face.depth = 0;
            // Measured on the unclipped corners, so the order does not depend on where the near
            // plane cuts.
            for (int k = 0; k < 4; ++k) face.depth = std::max(face.depth, Vector3::Distance(camPos, corner[kFaces[f][k]]));
            // The top side has a dot of about 0.894 and gets 0.94 of its colour; the bottom comes
            // out below zero and Shade lifts it to 0.25.
            face.colour = Shade(c, 0.45f + 0.55f * Vector3::Dot(kNormals[f], light));
            faces.push_back(std::move(face));
        }
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (const Face& f : faces) dl->AddConvexPolyFilled(f.points.data(), static_cast<int>(f.points.size()), f.colour);
    for (LineRenderer* line : FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) continue;
        for (int i = 1; i < line->positionCount(); ++i) {
            std::vector<Vector3> seg = {toCamSpace(line->GetPosition(i - 1)), toCamSpace(line->GetPosition(i))};
            // Wholly behind the near plane. Past this check at most one end is behind, so the cut
            // below divides by a nonzero z difference.
            if (seg[0].z < nearZ && seg[1].z < nearZ) continue;
            for (auto& p : seg)
                if (p.z < nearZ) p = seg[0].z < nearZ ? seg[0] + (seg[1] - seg[0]) * ((nearZ - seg[0].z) / (seg[1].z - seg[0].z))
                                                      : seg[1] + (seg[0] - seg[1]) * ((nearZ - seg[1].z) / (seg[0].z - seg[1].z));
            dl->AddLine(project(seg[0]), project(seg[1]), IM_COL32(80, 220, 255, 255), 3.0f);
        }
    }
}

}  // namespace app
