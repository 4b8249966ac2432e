// What Text and TMP_Text share: the string, its colour, size (canvas units) and where it sits in
// the element's rectangle. Colour tags ("<color=green>..</color>", "<color=#RRGGBB>") are read
// when richText is on; the model keeps the string as written either way.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class UiText : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    Color color = Color::white();
    float fontSize = 36;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;            // break between words when a line does not fit
    bool raycastTarget = false;  // texts let pointer notices through to what lies below

protected:
    explicit UiText(Color c) : color(c) {}

private:
    std::string text_;
};

}  // namespace engine
