#include "platform/render/ShapeKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/core/Debug.h"

namespace engine {

namespace {

constexpr int kRoundSegments = 24;  // around a round shape a hand's breadth across or more
constexpr int kEdgeSteps = 3;       // per half of a box's rounded edge (45 degrees), 4 cm round or more
constexpr int kRimSteps = 4;        // per cylinder rim (90 degrees)
constexpr float kCreaseDeg = 40;    // profile corners sharper than this keep a hard edge
constexpr std::size_t kMaxProfile = 256;

std::string Metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float Smallest(const Vector3& v) { return std::min({v.x, v.y, v.z}); }

// Vertices with their normals and the triangles between them, as a mesh is filled.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<int> t;
    int Add(const Vector3& p, const Vector3& normal) {
        v.push_back(p);
        n.push_back(normal);
        return static_cast<int>(v.size()) - 1;
    }
    void Quad(int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); }
};

// Coordinates along one axis of a rounded box's face: its rounded band at each end spaced by
// equal angles, the flat middle as one span.
std::vector<float> FaceSteps(float half, float r, int steps) {
    const float inner = half - r;
    std::vector<float> out;
    if (r <= 0) return {-half, half};
    for (int k = steps; k >= 1; --k)
        out.push_back(-inner - r * std::tan(Mathf::PI * 0.25f * static_cast<float>(k) / static_cast<float>(steps)));
    out.push_back(-inner);
    if (inner > 1e-5f) out.push_back(inner);
    for (int k = 1; k <= steps; ++k)
        out.push_back(inner + r * std::tan(Mathf::PI * 0.25f * static_cast<float>(k) / static_cast<float>(steps)));
    return out;
}

// A box whose edges and corners are quarter rounds of radius r: each face a grid pushed out onto
// the rounded surface from the inner box, so faces meet without a gap.
void RoundedBox(const Vector3& size, float r, int steps, Builder& b) {
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    const float inner[3] = {half[0] - r, half[1] - r, half[2] - r};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const std::vector<float> su = FaceSteps(half[u], r, steps), sw = FaceSteps(half[w], r, steps);
            const int base = static_cast<int>(b.v.size());
            for (float cu : su)
                for (float cw : sw) {
                    float p[3];
                    p[axis] = static_cast<float>(sign) * half[axis];
                    p[u] = cu;
                    p[w] = cw;
                    float c[3], d[3];
                    for (int i = 0; i < 3; ++i) {
                        c[i] = std::clamp(p[i], -inner[i], inner[i]);
                        d[i] = p[i] - c[i];
                    }
                    Vector3 dir{d[0], d[1], d[2]};
                    if (r <= 0 || dir.magnitude() < 1e-7f) {
                        float f[3] = {0, 0, 0};
                        f[axis] = static_cast<float>(sign);
                        dir = {f[0], f[1], f[2]};
                    } else {
                        dir = dir.normalized();
                    }
                    const Vector3 at = r > 0 ? Vector3{c[0], c[1], c[2]} + dir * r : Vector3{p[0], p[1], p[2]};
                    b.Add(at, dir);
                }
            const int nw = static_cast<int>(sw.size());
            for (int i = 0; i + 1 < static_cast<int>(su.size()); ++i)
                for (int j = 0; j + 1 < nw; ++j)
                    b.Quad(base + i * nw + j, base + (i + 1) * nw + j, base + (i + 1) * nw + j + 1,
                           base + i * nw + j + 1);
        }
}

// A point of a profile turned about y, with its normal in the (radius, height) plane.
struct Ring {
    Vector2 p, n;
};
using Strip = std::vector<Ring>;

// The strips of a profile polyline: one per run of segments that bend less than the crease
// angle, so a cylinder's rim stays sharp and a vase's belly smooth.
std::vector<Strip> ProfileStrips(const std::vector<Vector2>& pts) {
    std::vector<Vector2> seg;  // outward normal of each segment, (dy, -dr)
    std::vector<std::pair<Vector2, Vector2>> ends;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector2 d{pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len < 1e-6f) continue;
        seg.push_back({d.y / len, -d.x / len});
        ends.push_back({pts[i], pts[i + 1]});
    }
    const float crease = std::cos(kCreaseDeg * Mathf::Deg2Rad);
    auto smooth = [&](std::size_t a, std::size_t b) { return seg[a].x * seg[b].x + seg[a].y * seg[b].y >= crease; };
    auto mean = [](const Vector2& a, const Vector2& b) {
        const Vector2 m{a.x + b.x, a.y + b.y};
        const float len = std::sqrt(m.x * m.x + m.y * m.y);
        return len > 1e-6f ? Vector2{m.x / len, m.y / len} : a;
    };
    std::vector<Strip> strips;
    for (std::size_t i = 0; i < seg.size(); ++i) {
        const bool joinsPrev = i > 0 && smooth(i - 1, i);
        const bool joinsNext = i + 1 < seg.size() && smooth(i, i + 1);
        if (!joinsPrev) strips.push_back({{ends[i].first, seg[i]}});
        const Vector2 n = joinsNext ? mean(seg[i], seg[i + 1]) : seg[i];
        // A joined start is the previous segment's end, already in the strip with the mean normal.
        strips.back().push_back({ends[i].second, n});
    }
    return strips;
}

// Turns strips about y with `segments` steps, scaling positions by k (normals by its inverse).
void Revolve(const std::vector<Strip>& strips, int segments, const Vector3& k, Builder& b) {
    for (const Strip& strip : strips) {
        const int base = static_cast<int>(b.v.size());
        for (const Ring& ring : strip)
            for (int s = 0; s <= segments; ++s) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
                const float ca = std::cos(a), sa = std::sin(a);
                const Vector3 p{ring.p.x * ca * k.x, ring.p.y * k.y, ring.p.x * sa * k.z};
                Vector3 n{ring.n.x * ca / k.x, ring.n.y / k.y, ring.n.x * sa / k.z};
                b.Add(p, n.magnitude() > 0 ? n.normalized() : Vector3::up());
            }
        const int row = segments + 1;
        for (int r = 0; r + 1 < static_cast<int>(strip.size()); ++r)
            for (int s = 0; s < segments; ++s)
                b.Quad(base + r * row + s, base + r * row + s + 1, base + (r + 1) * row + s + 1,
                       base + (r + 1) * row + s);
    }
}

// A quarter circle of `steps` steps round `centre` from angle a0 to a1 (radians), appended.
void Arc(std::vector<Vector2>& out, const Vector2& centre, float radius, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

std::vector<Vector2> CylinderProfile(const Shape& s) {
    const float h = s.size.y * 0.5f, rb = s.size.x * 0.5f, rt = rb * s.taper;
    const float eb = std::min(s.round, rb), et = std::min(s.round, rt);
    const float pi = Mathf::PI;
    std::vector<Vector2> p{{0, -h}};
    if (eb > 0)
        Arc(p, {rb - eb, -h + eb}, eb, -pi * 0.5f, 0, kRimSteps);
    else
        p.push_back({rb, -h});
    if (et > 0)
        Arc(p, {rt - et, h - et}, et, 0, pi * 0.5f, kRimSteps);
    else
        p.push_back({rt, h});
    p.push_back({0, h});
    return p;
}

std::vector<Vector2> CapsuleProfile(const Shape& s, int segments) {
    const float r = s.size.x * 0.5f, h = std::max(s.size.y, s.size.x) * 0.5f;
    const int steps = std::max(2, segments / 4);
    std::vector<Vector2> p;
    Arc(p, {0, -h + r}, r, -Mathf::PI * 0.5f, 0, steps);
    Arc(p, {0, h - r}, r, 0, Mathf::PI * 0.5f, steps);
    return p;
}

// A circle's strip with its exact normals: the unit circle round `centre` from a0 to a1.
Strip CircleStrip(const Vector2& centre, float radius, float a0, float a1, int steps) {
    Strip strip;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 n{std::cos(a), std::sin(a)};
        strip.push_back({{centre.x + radius * n.x, centre.y + radius * n.y}, n});
    }
    return strip;
}

std::vector<Vector2> CentredProfile(const std::vector<Vector2>& profile) {
    float lo = profile.front().y, hi = lo;
    for (const Vector2& p : profile) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    std::vector<Vector2> out;
    for (const Vector2& p : profile) out.push_back({p.x, p.y - (lo + hi) * 0.5f});
    return out;
}

// Steps round a shape of its kind's own detail: fewer for small things (a knob, an eye, a
// tap), whose facets no one sees, so a house of small parts stays cheap to draw.
int AroundSteps(const Shape& s) {
    if (s.segments > 0) return s.segments;
    const Bounds b = ShapeKit::BoundsOf(s);
    const float across = std::max(b.size().x, b.size().z);
    return across < 0.05f ? 8 : across < 0.15f ? 12 : across < 0.4f ? 16 : kRoundSegments;
}

int EdgeSteps(const Shape& s) {
    if (s.segments > 0) return std::max(1, s.segments / 2);
    return s.round < 0.012f ? 1 : s.round < 0.04f ? 2 : kEdgeSteps;
}

std::shared_ptr<Mesh> Build(const Shape& s, const std::string& name) {
    Builder b;
    const int around = AroundSteps(s);
    switch (s.type) {
        case ShapeType::Box:
            RoundedBox(s.size, s.round, EdgeSteps(s), b);
            break;
        case ShapeType::Cylinder:
            Revolve(ProfileStrips(CylinderProfile(s)), around, {1, 1, s.size.z / s.size.x}, b);
            break;
        case ShapeType::Capsule:
            Revolve(ProfileStrips(CapsuleProfile(s, around)), around, {1, 1, s.size.z / s.size.x}, b);
            break;
        case ShapeType::Sphere:
            Revolve({CircleStrip({0, 0}, 1, -Mathf::PI * 0.5f, Mathf::PI * 0.5f, std::max(2, around / 2))}, around,
                    s.size * 0.5f, b);
            break;
        case ShapeType::Torus: {
            const float tube = s.size.y * 0.5f, ring = s.size.x * 0.5f - tube;
            Revolve({CircleStrip({ring, 0}, tube, -Mathf::PI, Mathf::PI, std::max(6, around / 2))}, around,
                    {1, 1, s.size.z / s.size.x}, b);
            break;
        }
        case ShapeType::Lathe:
            Revolve(ProfileStrips(CentredProfile(s.profile)), around, {1, 1, 1}, b);
            break;
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(b.v));
    mesh->SetNormals(std::move(b.n));
    mesh->SetTriangles(std::move(b.t));
    return mesh;
}

const char* KindName(ShapeType k) {
    switch (k) {
        case ShapeType::Box:
            return "box";
        case ShapeType::Cylinder:
            return "cylinder";
        case ShapeType::Sphere:
            return "sphere";
        case ShapeType::Capsule:
            return "capsule";
        case ShapeType::Torus:
            return "torus";
        case ShapeType::Lathe:
            return "lathe";
    }
    return "shape";
}

// The cache's key: every number that shapes the mesh, to a tenth of a millimetre.
std::string Key(const Shape& s) {
    auto q = [](float f) { return std::to_string(std::lround(static_cast<double>(f) * 10000.0)); };
    std::string k = KindName(s.type);
    if (s.type != ShapeType::Lathe) k += ' ' + q(s.size.x) + ' ' + q(s.size.y) + ' ' + q(s.size.z);
    k += " r" + q(s.round) + " s" + std::to_string(s.segments) + " t" + q(s.taper);
    for (const Vector2& p : s.profile) k += ' ' + q(p.x) + ',' + q(p.y);
    return k;
}

struct Cache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

std::string ShapeProblem(const Shape& s) {
    if (s.segments != 0 && (s.segments < 3 || s.segments > 64))
        return "has " + std::to_string(s.segments) + " segments; a shape takes 3 to 64";
    if (s.type == ShapeType::Lathe) {
        if (s.profile.size() < 2 || s.profile.size() > kMaxProfile)
            return "has a profile of " + std::to_string(s.profile.size()) + " points; a lathe takes 2 to " +
                   std::to_string(kMaxProfile);
        for (const Vector2& p : s.profile)
            if (!(p.x >= 0) || !std::isfinite(p.x) || !std::isfinite(p.y))
                return "has a profile point with a radius below 0";
        const Bounds b = ShapeKit::BoundsOf(s);
        if (b.size().x <= 0 || b.size().y <= 0) return "has a profile with no width or no height";
        return {};
    }
    if (!(Smallest(s.size) > 0) || !std::isfinite(s.size.x + s.size.y + s.size.z)) return "has a side of 0";
    if (!(s.round >= 0)) return "has a round edge below 0";
    if (!(s.taper >= 0 && s.taper <= 4)) return "has a taper of " + Metres(s.taper) + "; a cylinder takes 0 to 4";
    const float most = s.type == ShapeType::Cylinder ? std::min(s.size.x, s.size.y) * 0.5f : Smallest(s.size) * 0.5f;
    if ((s.type == ShapeType::Box || s.type == ShapeType::Cylinder) && s.round > most * 1.0001f)
        return "has a round edge of " + Metres(s.round) + " m, more than half its smallest side (" + Metres(most) +
               " m)";
    if (s.type == ShapeType::Torus && s.size.y >= s.size.x)
        return "has a tube of " + Metres(s.size.y) + " m, not thinner than the ring (" + Metres(s.size.x) + " m)";
    return {};
}

namespace ShapeKit {

Bounds BoundsOf(const Shape& s) {
    switch (s.type) {
        case ShapeType::Cylinder: {
            const float widest = std::max(1.0f, s.taper);
            return Bounds({}, {s.size.x * widest, s.size.y, s.size.z * widest});
        }
        case ShapeType::Capsule:
            return Bounds({}, {s.size.x, std::max(s.size.y, s.size.x), s.size.z});
        case ShapeType::Lathe: {
            if (s.profile.empty()) return {};
            float r = 0, lo = s.profile.front().y, hi = lo;
            for (const Vector2& p : s.profile) {
                r = std::max(r, p.x);
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
            return Bounds({}, {2 * r, hi - lo, 2 * r});
        }
        default:
            return Bounds({}, s.size);
    }
}

std::shared_ptr<Mesh> MeshOf(const Shape& shape) {
    if (const std::string problem = ShapeProblem(shape); !problem.empty()) {
        Debug::LogError(std::string("ShapeKit: a ") + KindName(shape.type) + ' ' + problem + "; drawn as nothing");
        return std::make_shared<Mesh>(KindName(shape.type));
    }
    const std::string key = Key(shape);
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.meshes.find(key);
    if (it != cache.meshes.end()) return it->second;
    return cache.meshes.emplace(key, Build(shape, KindName(shape.type))).first->second;
}

std::size_t CachedMeshes() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.meshes.size();
}

}  // namespace ShapeKit

}  // namespace engine
