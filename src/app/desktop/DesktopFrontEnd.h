// The windowed front-end: an SDL2 window with an OpenGL 3.3 core context that draws the world
// (WorldRenderer), the laid-out UI (UiRenderer) and, on F1, the developer overlay (Dear
// ImGui); plays the engine's sounds (AudioOutput); and feeds keyboard, mouse, game controller
// and the on-screen stick into the game. The mouse acts as one finger on the UI. F11 toggles
// full screen; the window is resizable and swaps with vsync.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "app/desktop/DevOverlay.h"

namespace engine {
class Engine;
}

namespace app {

class SessionRecorder;

struct DesktopSettings {
    int width = 1280;
    int height = 720;
    long frames = 0;                   // 0 = until the window closes or the game quits
    std::filesystem::path screenshot;  // PNG written after the last frame, when set
    bool fullScreen = false;
    bool vsync = true;
    bool audio = true;
    // Records the session (clicks, game keys, the application's focus, the screen, the input);
    // the frames then run on a steady clock of its frameSeconds, kept to real time.
    SessionRecorder* recorder = nullptr;
};

// What the front-end tells the game each frame; the game side wires it to its input component.
struct DesktopInput {
    float moveX = 0, moveY = 0;  // WASD / arrows / left stick / on-screen stick, -1..1
    float lookX = 0, lookY = 0;  // mouse motion with the right button held (pixels), or the right stick
    bool jump = false;           // space, or the controller's A
};

// False when no window can be opened (no display, no GL): the caller falls back to headless.
bool DesktopAvailable();

class DesktopWindow {
public:
    // Null, with an error line, when SDL, the window or the OpenGL context cannot start.
    static std::unique_ptr<DesktopWindow> Open(const DesktopSettings& s);
    // Tells `r` what the window does to the game (SessionRecorder.h); none by default.
    void SetRecorder(SessionRecorder* r);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the window's events and reads the input devices; tells the engine the window's
    // size, focus and pause. False once the window has been closed.
    bool Poll(engine::Engine& e, DesktopInput& input);
    // Draws the frame and shows it; with a `screenshot` path, first saves what it drew as a PNG
    // (false, with an error line, when that fails). `engineMs` is the engine's frame, for the
    // overlay.
    bool Render(double engineMs, const std::filesystem::path& screenshot = {});
    // Runs on the engine's thread once a frame: the sounds follow the audio sources.
    void SyncAudio();
    DevOverlay& overlay();
    int width() const;
    int height() const;
    const FrameTimings& timings() const;

private:
    DesktopWindow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the game in a window until it closes; returns the process exit code.
int RunDesktop(engine::Engine& e, const DesktopSettings& s, const std::function<void(const DesktopInput&)>& feed);

}  // namespace app
