// Rich UI text (white unless coloured): the string may carry mark-up such as
// <color=green>..</color>, which the layout reads and the model keeps as written.
#pragma once

#include "platform/ui/UiText.h"

namespace engine {

class TMP_Text : public UiText {
public:
    TMP_Text() : UiText(Color::white()) {}
};

}  // namespace engine
