// Alpha and input switches for a UI subtree. A group that is not interactable makes the buttons
// below it ignore clicks; one that does not block raycasts lets pointer notices pass by.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }  // 0 transparent .. 1 opaque
    bool interactable = true;
    bool blocksRaycasts = true;

    // Whether every group on the object and its parents lets input through.
    static bool AllowsInteraction(const GameObject& go);
    static bool AllowsRaycasts(const GameObject& go);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
