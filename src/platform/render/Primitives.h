// Ready-made objects: a primitive mesh with a renderer and the matching collider (box for a
// cube, sphere, capsule for capsule and cylinder, a mesh collider for plane and quad).
#pragma once

#include <string>

#include "platform/render/Mesh.h"

namespace engine {

class GameObject;

// Named after the shape ("Cube", ...) unless a name is given; created in the scene being
// built, else the active one.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {});

}  // namespace engine
