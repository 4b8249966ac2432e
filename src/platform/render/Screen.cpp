/*
 * Reads and writes the current engine's screen size, so results depend on which engine is current.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/core/Debug.h"

namespace engine {

int Screen::width() { return Engine::Current().State<ScreenModel>().width; }
int Screen::height() { return Engine::Current().State<ScreenModel>().height; }

void Screen::SetResolution(int w, int h) {
    if (w < 1 || h < 1) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(w) + " x " + std::to_string(h) + " is not a size");
        // Both sides are checked before either is written, so a refused size changes nothing.
        return;
    }
    auto* s = &Engine::Current().State<ScreenModel>();
    s->width = w;
    s->height = h;
}

}  // namespace engine
