#include "platform/app/Screen.h"

#include <string>

#include "platform/app/AppState.h"
#include "platform/core/Debug.h"

namespace engine {

int Screen::sleepTimeout() { return AppState::Get().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { AppState::Get().sleepTimeout = v; }

int Screen::width() { return AppState::Get().screenWidth; }
int Screen::height() { return AppState::Get().screenHeight; }

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                        " is not a size");
        return;
    }
    AppState::Get().screenWidth = width;
    AppState::Get().screenHeight = height;
}

}  // namespace engine
