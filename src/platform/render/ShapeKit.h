// Procedural shapes for models: a shape is plain data (its kind, its size in metres, how round
// its edges are), and ShapeKit::MeshOf turns it into a mesh with smooth normals where the surface
// is round and hard edges where it is not. Every shape is centred on the origin of its mesh:
// a part's position is the centre of the box around it.
//
// Meshes are made on first request and kept for the run of the program, one per distinct shape
// (sizes compared to a tenth of a millimetre), so a thousand props of a kind share one mesh and a
// headless run, which never asks, builds none. Any thread may ask.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

enum class ShapeType {
    Box,       // size: x, y, z; `round`: radius of its edges and corners (0: sharp)
    Cylinder,  // size: diameter in x and z (an ellipse when they differ), height in y; `round`: its
               // rims; `taper`: top diameter over the bottom's (0 makes a cone)
    Sphere,    // size: diameters (an ellipsoid when they differ)
    Capsule,   // size: diameter in x and z, height in y (the ends are half spheres)
    Torus,     // size x (= z): outer diameter; y: the tube's thickness; the ring lies in xz
    Lathe,     // `profile` turned about y: (radius, height) points from the bottom up; its size
               // is worked out from the profile
};

struct Shape {
    ShapeType type = ShapeType::Box;
    Vector3 size{1, 1, 1};         // metres
    float round = 0;               // metres: Box and Cylinder edge radius, at most half the smallest side
    int segments = 0;              // 3..64 round the shape; 0: by its size (8 under 5 cm across, 12
                                   // under 15 cm, 16 under 40 cm, else 24; a box's rounded edge 1 to
                                   // 3 steps per 45 degrees as its round grows to 4 cm)
    float taper = 1;               // Cylinder: top diameter / bottom diameter, 0..4
    std::vector<Vector2> profile;  // Lathe: x radius (>= 0), y height, metres, bottom to top
};

// What a shape can be: a size above zero on every side, a round edge no larger than the shape
// allows, at least two profile points for a lathe. Empty when good, else what is wrong.
std::string ShapeProblem(const Shape& shape);

namespace ShapeKit {
// The mesh of `shape`, made once per distinct shape. A shape with a problem gives an empty mesh
// and an error line naming the problem.
std::shared_ptr<Mesh> MeshOf(const Shape& shape);
// The box around the shape, without making its mesh.
Bounds BoundsOf(const Shape& shape);
// Meshes made so far in this program.
std::size_t CachedMeshes();
}  // namespace ShapeKit

}  // namespace engine
