// The root of a UI tree. Drawing is the front-end's business; the model only says whether the
// canvas is shown (enabled) and in which order canvases stack.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;  // higher draws on top
};

}  // namespace engine
