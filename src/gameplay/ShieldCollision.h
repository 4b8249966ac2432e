// A shield whose material shows a ripple where it is hit by an object with one of the listed
// tags. The ripple's time runs down by physics steps, not frames, so it lasts the same at any
// frame rate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"

namespace engine {
class Material;
}  // namespace engine

class ShieldCollision : public engine::MonoBehaviour {
public:
    // Shader property ids of "_HitPosition" and "_HitTime", resolved once for the class.
    static int HitPosition();
    static int HitTime();

    std::vector<std::string> collisionTag;   // tags whose contacts ripple
    float _hitTime = 0;                      // milliseconds of ripple left
    std::shared_ptr<engine::Material> _mat;  // the renderer's shared material

protected:
    void Start() override;
    void Update() override;
    void OnCollisionEnter(engine::Collision& collision) override;
};
