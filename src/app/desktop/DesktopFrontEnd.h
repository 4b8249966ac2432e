// The windowed front-end: an SDL2 window with OpenGL, drawing the UI model with Dear ImGui and
// feeding keyboard and mouse into the game. The engine runs on the system clock here.
#pragma once

#include <filesystem>
#include <functional>

namespace engine {
class Engine;
}

namespace app {

struct DesktopSettings {
    int width = 1280;
    int height = 720;
    long frames = 0;                      // 0 = until the window closes or the game quits
    std::filesystem::path screenshot;     // PNG written after the last frame, when set
};

// What the front-end tells the game each frame; the game side wires it to its input component.
struct DesktopInput {
    float moveX = 0, moveY = 0;  // WASD / arrows, -1..1
    float lookX = 0, lookY = 0;  // mouse motion with the right button held, pixels this frame
    bool jump = false;           // space
    bool action = false;         // left mouse button on the world, or E
};

// False when no window can be opened (no display, no GL): the caller falls back to headless.
bool DesktopAvailable();
// Runs the game in a window until it closes; returns the process exit code.
int RunDesktop(engine::Engine& e, const DesktopSettings& s, const std::function<void(const DesktopInput&)>& feed);

}  // namespace app
