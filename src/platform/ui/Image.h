// A picture on the UI: which sprite (by name), its tint and, for bars, how much of it is filled.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Image : public Behaviour {
public:
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }  // 0 empty .. 1 full
    Color color = Color::white();
    std::string sprite;  // sprite name; empty shows a plain rectangle

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
