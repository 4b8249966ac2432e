// Plain UI text (black unless coloured).
#pragma once

#include "platform/ui/UiText.h"

namespace engine {

class Text : public UiText {
public:
    Text() : UiText(Color::black()) {}
};

}  // namespace engine
