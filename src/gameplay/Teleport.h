// A trigger volume that moves the player who walks into it to a fixed point.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

class Teleport : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> teleportPoint;  // where the player comes out, facing its way

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
