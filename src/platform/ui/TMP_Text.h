// Rich UI text: the string may carry mark-up such as <color=green>..</color>, which the
// front-end interprets and the model keeps as written.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class TMP_Text : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    Color color = Color::white();

private:
    std::string text_;
};

}  // namespace engine
