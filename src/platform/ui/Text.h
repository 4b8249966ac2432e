// Plain UI text.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Text : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    Color color = Color::black();

private:
    std::string text_;
};

}  // namespace engine
