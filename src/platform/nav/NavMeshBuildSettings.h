// How the navigation mesh is baked from static geometry. Lengths in metres, angles in degrees.
#pragma once

#include "platform/core/Math.h"

namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;    // walls are kept this far from the walkable surface's edge
    float agentHeight = 2.0f;    // least free height above a walkable surface
    float agentClimb = 0.4f;     // highest step an agent walks up or down
    float agentSlope = 45.0f;    // steepest walkable slope
    float cellSize = 0.15f;      // horizontal voxel size; smaller is finer and slower to bake
    float cellHeight = 0.05f;    // vertical voxel size; the mesh lies up to this far above the geometry
    int tileSize = 48;           // voxels per tile side; carving rebakes only the tiles it touches
    float minRegionArea = 2.0f;  // square metres; smaller islands are dropped
    // Box searched around a point when it is placed on the mesh (agents, path ends).
    Vector3 queryHalfExtents{1.0f, 2.0f, 1.0f};
};

}  // namespace engine
