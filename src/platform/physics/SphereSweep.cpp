// A moving sphere against a box, a sphere or a capsule, worked out as a ray against the shape
// grown by the sphere's radius: a sphere or capsule grows into a larger one, a box into a
// rounded box whose faces, edges (capsules) and corners (spheres) are met in turn. Distances
// are in double precision in the shape's own frame.
#include "platform/physics/internal/SphereSweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {

struct D3 {
    double v[3] = {0, 0, 0};
    double operator[](int i) const { return v[i]; }
    double& operator[](int i) { return v[i]; }
};

D3 Of(const btVector3& b) { return {{b.x(), b.y(), b.z()}}; }
btVector3 ToBullet(const D3& d) {
    return {static_cast<btScalar>(d[0]), static_cast<btScalar>(d[1]), static_cast<btScalar>(d[2])};
}
D3 operator+(const D3& a, const D3& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
D3 operator-(const D3& a, const D3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
D3 operator*(const D3& a, double s) { return {{a[0] * s, a[1] * s, a[2] * s}}; }
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

constexpr double kNever = std::numeric_limits<double>::infinity();
// Bullet's sweep advances until the shapes are this close (metres) and calls that contact; a
// start already within it is contact at fraction 0, which the world's queries drop as a start
// inside the shape.
constexpr double kContactTolerance = 0.001;

// The point of the box of half extents `h` (centred on the origin) nearest to `p`.
D3 ClampToBox(const D3& p, const D3& h) {
    return {{std::clamp(p[0], -h[0], h[0]), std::clamp(p[1], -h[1], h[1]), std::clamp(p[2], -h[2], h[2])}};
}

// The point of the segment a-b nearest to `p`.
D3 ClampToSegment(const D3& p, const D3& a, const D3& b) {
    const D3 ab = b - a;
    const double len2 = Dot(ab, ab);
    const double s = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return a + ab * s;
}

// Distance along the unit direction `u` from `o` at which the point first comes within `r` of
// `c`; kNever when it does not. A start within reach counts as 0.
double RaySphere(const D3& o, const D3& u, const D3& c, double r) {
    const D3 oc = o - c;
    const double b = Dot(oc, u), cc = Dot(oc, oc) - r * r;
    if (cc <= 0) return 0;
    if (b >= 0) return kNever;  // heading away
    const double disc = b * b - cc;
    if (disc < 0) return kNever;
    return -b - std::sqrt(disc);
}

// The same for the capsule of radius `r` around the segment a-b, the start being outside it.
double RayCapsule(const D3& o, const D3& u, const D3& a, const D3& b, double r) {
    const D3 ba = b - a, oa = o - a;
    const double baba = Dot(ba, ba), bau = Dot(ba, u), baoa = Dot(ba, oa);
    // |ba|^2 times the squared sine between the segment and the way: 0 when they run parallel
    // (or the segment is a point), and then only the end spheres can be met first.
    const double k = baba - bau * bau;
    if (!(k > 1e-12 * std::max(baba, 1e-12))) return std::min(RaySphere(o, u, a, r), RaySphere(o, u, b, r));
    const double bq = baba * Dot(u, oa) - baoa * bau;
    const double c = baba * Dot(oa, oa) - baoa * baoa - r * r * baba;
    // Inside the infinite cylinder yet outside the capsule: beyond an end, whose sphere comes first.
    if (c < 0) return std::min(RaySphere(o, u, a, r), RaySphere(o, u, b, r));
    const double disc = bq * bq - k * c;
    if (disc < 0) return kNever;
    const double t = (-bq - std::sqrt(disc)) / k;
    if (t < 0) return kNever;  // the cylinder lies behind
    const double y = baoa + t * bau;
    if (y >= 0 && y <= baba) return t;
    // Met the cylinder beyond an end: the first contact, if any, is that end's sphere.
    return RaySphere(o, u, y < 0 ? a : b, r);
}

// The box of core half extents `h` grown by `r` (its faces moved out, its edges and corners
// rounded). The way starts outside it.
double RayRoundedBox(const D3& o, const D3& u, double length, const D3& h, double r) {
    double tIn = 0, tOut = length;
    for (int i = 0; i < 3; ++i) {
        const double bound = h[i] + r;
        if (std::fabs(u[i]) < 1e-12) {
            if (std::fabs(o[i]) > bound) return kNever;
            continue;
        }
        double t1 = (-bound - o[i]) / u[i], t2 = (bound - o[i]) / u[i];
        if (t1 > t2) std::swap(t1, t2);
        tIn = std::max(tIn, t1);
        tOut = std::min(tOut, t2);
        if (tIn > tOut) return kNever;
    }
    // Where the way enters the grown box's bounds tells the part of the rounded box it meets
    // first: beside one face, that face; beside an edge, that edge's capsule; beside a corner,
    // one of the three edges meeting there.
    const D3 p = o + u * tIn;
    unsigned outside = 0;
    D3 corner;
    for (int i = 0; i < 3; ++i) {
        corner[i] = p[i] < 0 ? -h[i] : h[i];
        if (std::fabs(p[i]) > h[i]) outside |= 1u << i;
    }
    const int sides = std::popcount(outside);
    if (sides <= 1) return tIn;
    if (sides == 2) {
        const int along = std::countr_zero(~outside & 7u);
        D3 a = corner, b = corner;
        a[along] = -h[along];
        b[along] = h[along];
        return RayCapsule(o, u, a, b, r);
    }
    double best = kNever;
    for (int i = 0; i < 3; ++i) {
        D3 other = corner;
        other[i] = -corner[i];
        best = std::min(best, RayCapsule(o, u, corner, other, r));
    }
    return best;
}

}  // namespace

bool SweepsInClosedForm(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

SweepOutcome SweepSphere(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar radius, SweepContact& contact) {
    if (!SweepsInClosedForm(shape)) return SweepOutcome::Unsupported;
    const int type = shape.getShapeType();
    // In the shape's frame.
    const btMatrix3x3& basis = pose.getBasis();
    const D3 o = Of(pose.invXform(from));
    const D3 way = Of(basis.transpose() * (to - from));
    const double length = std::sqrt(Dot(way, way));
    if (!(length > 0)) return SweepOutcome::Miss;  // not moving: Bullet's sweep reports nothing either
    const D3 u = way * (1.0 / length);
    const double r = radius;

    // The shape as a core (a box, or a segment, or a point) and how far its surface lies beyond it.
    D3 half, a, b;
    double grown = r;
    const bool isBox = type == BOX_SHAPE_PROXYTYPE;
    if (isBox) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        half = Of(box.getHalfExtentsWithoutMargin());
        grown += box.getMargin();
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        grown += static_cast<const btSphereShape&>(shape).getRadius();
    } else {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        grown += capsule.getRadius();
        a[capsule.getUpAxis()] = -capsule.getHalfHeight();
        b[capsule.getUpAxis()] = capsule.getHalfHeight();
    }
    auto nearest = [&](const D3& p) { return isBox ? ClampToBox(p, half) : ClampToSegment(p, a, b); };

    const D3 gap = o - nearest(o);
    if (Dot(gap, gap) <= (grown + kContactTolerance) * (grown + kContactTolerance)) return SweepOutcome::StartsInside;
    const double t = isBox ? RayRoundedBox(o, u, length, half, grown) : RayCapsule(o, u, a, b, grown);
    if (!(t <= length)) return SweepOutcome::Miss;

    const D3 centre = o + u * t;
    D3 n = centre - nearest(centre);
    const double len = std::sqrt(Dot(n, n));
    n = len > 0 ? n * (1.0 / len) : u * -1.0;
    contact.fraction = static_cast<btScalar>(t / length);
    contact.normal = basis * ToBullet(n);
    return SweepOutcome::Hit;
}

}  // namespace engine
