// A picture on the UI: a coloured panel (rounded when cornerRadius is above 0), which sprite
// (by name) it shows and, for bars, how much of it is filled from the left.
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
    std::string sprite;         // sprite name; empty shows a plain rectangle
    float cornerRadius = 0;     // canvas units
    bool raycastTarget = true;  // pointer notices stop here (and go to its handlers)

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
