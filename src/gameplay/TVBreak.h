// The television of a play scene: a thrown object that hits it breaks it for the rest of the
// scene, its screen turns to the broken texture and the running mission hears of it.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Renderer;
}  // namespace engine

class TVBreak : public engine::MonoBehaviour {
public:
    std::string brokenTexture;           // the screen's texture once broken
    engine::Ref<engine::Renderer> rend;  // the object's own, taken at start
    bool broken = false;

    void BreakTV();

protected:
    void Start() override;
    void OnCollisionEnter(engine::Collision& collision) override;
};
