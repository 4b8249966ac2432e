/*
 * Runs the game in an SDL window with OpenGL drawing. RunDesktop loops over Poll, which turns
 * window events and held controls into UI pointer events, game keys and one DesktopInput; then the
 * caller's feed, one engine frame, the sound sync and Render. Poll and Render share the drawable
 * size and the overlay through Impl. A recorder, when set, hears of keys, app state and screen
 * size from Poll, and of input and frames from the loop, so the order of calls within a pass
 * decides what a replay sees.
 */
#include "app/desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/GameKeys.h"
#include "app/SessionRecorder.h"
#include "app/desktop/AudioOutput.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/WorldRenderer.h"
#include "platform/app/Screen.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/TrueTypeFont.h"
#include "platform/ui/UiPainter.h"

namespace app {

// Tries the video subsystem and shuts SDL down again. SDL_Quit ends every subsystem, so call this
// only while no window or sound device is in use.
bool DesktopAvailable() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Quit();
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Keys and controller buttons for the play screen's main buttons (GameKeys.h).
struct ButtonKey {
    SDL_Scancode key;
    SDL_GameControllerButton pad;
    const char* gameKey;
};
// Keys are scancodes, meaning positions on the keyboard, so they stay in place on other layouts.
// The last column is the name that FindGameKey looks up and the recorder writes.
const ButtonKey kButtonKeys[] = {
    {SDL_SCANCODE_G, SDL_CONTROLLER_BUTTON_X, "G"},
    {SDL_SCANCODE_L, SDL_CONTROLLER_BUTTON_B, "L"},
    {SDL_SCANCODE_T, SDL_CONTROLLER_BUTTON_Y, "T"},
    {SDL_SCANCODE_H, SDL_CONTROLLER_BUTTON_BACK, "H"},
    {SDL_SCANCODE_C, SDL_CONTROLLER_BUTTON_DPAD_UP, "C"},
    {SDL_SCANCODE_R, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "R"},
    {SDL_SCANCODE_V, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "V"},
    {SDL_SCANCODE_RETURN, SDL_CONTROLLER_BUTTON_START, "Return"},
};

float Axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    // The raw range is -32768 to 32767, so the lowest value comes out just under -1 and needs the
    // clamp. A raw 4000 gives 0.12 and counts as 0, while 16384 gives 0.5. Values past the dead
    // zone are not rescaled, so output starts at 0.15.
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
    return std::abs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);  // dead zone
}

bool SavePng(const std::filesystem::path& file, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Rows are packed without padding, matching the w * 4 stride given to the PNG writer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
    // OpenGL returns the bottom row first and PNG stores the top row first.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui = false;
    std::unique_ptr<engine::TrueTypeFont> font;
    engine::HeadlessFont fallbackFont;
    std::unique_ptr<WorldRenderer> world;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<DevOverlay> overlay;
    std::vector<SDL_GameController*> pads;
    FrameTimings timings;
    int w = 1, h = 1;
    bool closed = false;
    Clock::time_point lastFrame = Clock::now();
    SessionRecorder* recorder = nullptr;

    // SDL can report both a lost focus and a minimized window for one departure. Comparing the
    // paused state before and after records only a real change, so the second report adds no step.
    void Background(engine::Engine& e, bool background) {
        const bool was = e.applicationPaused();
        e.SetApplicationBackground(background);
        if (recorder && e.applicationPaused() != was) recorder->App(background);
    }
    // A name FindGameKey does not know is ignored and not recorded. The step is written before the
    // press acts, so it stands ahead of anything the press sets off.
    void Press(const ButtonKey& k) {
        if (const GameKey* key = FindGameKey(k.gameKey)) {
            if (recorder) recorder->Key(key->name);
            PressGameKey(*key);
        }
    }

    // Mouse positions come in window units from the top, while the UI uses drawable pixels from
    // the bottom. With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
    // The max keeps a zero window size from dividing.
    engine::Vector2 ToScreen(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float sx = static_cast<float>(w) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(h) / static_cast<float>(std::max(wh, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy};  // UI y runs up
    }
};

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}

// Also cleans up after an Open that stopped halfway, hence the checks for null. Sound goes first,
// so its callback has ended before the rest is torn down, and SDL_Quit comes last because the
// other calls still need SDL.
DesktopWindow::~DesktopWindow() {
    Impl& m = *impl_;
    m.audio.reset();
    for (SDL_GameController* p : m.pads) SDL_GameControllerClose(p);
    // The renderers and ImGui's OpenGL part release GL objects, which needs this context current
    // and still alive.
    if (m.gl) SDL_GL_MakeCurrent(m.window, m.gl);
    m.world.reset();
    m.ui.reset();
    if (m.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    m.overlay.reset();
    if (m.gl) SDL_GL_DeleteContext(m.gl);
    if (m.window) SDL_DestroyWindow(m.window);
    SDL_Quit();
}

// Returns null on failure after logging an SDL error; from the point where the window object
// exists, its destructor undoes whatever was already set up.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const DesktopSettings& s) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Debug::LogError(std::string("Desktop: cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> dw(new DesktopWindow());
    Impl& m = *dw->impl_;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why sizes are taken from SDL_GL_GetDrawableSize and pointer positions go through ToScreen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow("Mischief", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!m.window) {
        engine::Debug::LogError(std::string("Desktop: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    m.gl = SDL_GL_CreateContext(m.window);
    if (!m.gl) {
        engine::Debug::LogError(std::string("Desktop: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(m.window, m.gl);
    if (s.vsync && SDL_GL_SetSwapInterval(1) != 0) engine::Debug::LogWarning("Desktop: no vsync on this display");
    if (!s.vsync) SDL_GL_SetSwapInterval(0);

    // A missing font does not stop the window: the renderer gets null, and Render measures text
    // with the fallback font instead.
    m.font = engine::TrueTypeFont::Load(engine::TrueTypeFont::DefaultPath());
    if (!m.font) engine::Debug::LogError("Desktop: no UI font (install fonts-dejavu-core); texts are not drawn");
    m.world = std::make_unique<WorldRenderer>();
    m.ui = std::make_unique<UiRenderer>(m.font.get());
    if (!m.world->ok() || !m.ui->ok()) return nullptr;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
    ImGui_ImplOpenGL3_Init("#version 330");
    // Set only once the context and both backends exist, as the destructor shuts down all three
    // together.
    m.imgui = true;
    m.overlay = std::make_unique<DevOverlay>();
    if (s.audio) m.audio = std::make_unique<AudioOutput>();
    SDL_GL_GetDrawableSize(m.window, &m.w, &m.h);
    return dw;
}

// The pointer is not owned and Poll uses it, so the recorder must live as long as the window
// polls; null turns recording off.
void DesktopWindow::SetRecorder(SessionRecorder* r) { impl_->recorder = r; }

DevOverlay& DesktopWindow::overlay() { return *impl_->overlay; }
int DesktopWindow::width() const { return impl_->w; }
int DesktopWindow::height() const { return impl_->h; }
const FrameTimings& DesktopWindow::timings() const { return impl_->timings; }

void DesktopWindow::SyncAudio() {
    if (impl_->audio) impl_->audio->Sync();
}

// Handles all waiting events first, then samples what is held down. Pointer and key events act on
// the game at once, whereas movement, look and jump are returned in `in` for the caller to apply.
// Returns false from the moment the window was asked to close.
bool DesktopWindow::Poll(engine::Engine& e, DesktopInput& in) {
    Impl& m = *impl_;
    in = {};
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // ImGui sees each event before the game does, so the capture flags below can take it into
        // account. They count only while the overlay is shown, so a hidden overlay blocks nothing.
        ImGui_ImplSDL2_ProcessEvent(&ev);
        const bool overlayMouse = m.overlay->shown && ImGui::GetIO().WantCaptureMouse;
        const bool overlayKeys = m.overlay->shown && ImGui::GetIO().WantCaptureKeyboard;
        switch (ev.type) {
            case SDL_QUIT:
                m.closed = true;
                break;
            case SDL_WINDOWEVENT:
                // A window that loses focus is a phone's app sent to the background: focus and
                // pause notices, and the ad network's app-state notice; regaining it comes back.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    m.Background(e, true);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    m.Background(e, false);
                break;
            case SDL_KEYDOWN:
                // A key held down sends repeats; without this a held key would press its button
                // again and again and F1 would flicker the overlay.
                if (ev.key.repeat) break;
                // F1 and F11 work even while the overlay has the keyboard; only the game keys are
                // held back.
                if (ev.key.keysym.scancode == SDL_SCANCODE_F1) m.overlay->shown = !m.overlay->shown;
                if (ev.key.keysym.scancode == SDL_SCANCODE_F11) {
                    const bool full = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                if (!overlayKeys)
                    for (const ButtonKey& k : kButtonKeys)
                        if (ev.key.keysym.scancode == k.key) m.Press(k);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && !overlayMouse)
                    engine::EventSystem::PointerDown(m.ToScreen(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // Unlike the press, the release is passed on even over the overlay, so a drag
                // begun in the game always gets its end.
                if (ev.button.button == SDL_BUTTON_LEFT)
                    engine::EventSystem::PointerUp(m.ToScreen(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                engine::EventSystem::PointerMove(m.ToScreen(ev.motion.x, ev.motion.y));
                if ((ev.motion.state & SDL_BUTTON_RMASK) && !overlayMouse) {
                    // Several motion events can arrive in one poll, so their distances add up: 3,
                    // 4 and 5 pixels give a look of 12.
                    in.lookX += static_cast<float>(ev.motion.xrel);
                    in.lookY += static_cast<float>(ev.motion.yrel);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index here but an instance id in the removal event, so
                // removal has to compare the ids of the open controllers.
                if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) {
                    m.pads.push_back(p);
                    engine::Debug::Log(std::string("Desktop: game controller '") + SDL_GameControllerName(p) +
                                       "' connected");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (auto it = m.pads.begin(); it != m.pads.end(); ++it)
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == ev.cdevice.which) {
                        SDL_GameControllerClose(*it);
                        // Erasing invalidates the iterator, so the loop must be left at once.
                        m.pads.erase(it);
                        break;
                    }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                for (const ButtonKey& k : kButtonKeys)
                    if (ev.cbutton.button == k.pad) m.Press(k);
                break;
            default:
                break;
        }
    }
    // Read after the events so that a resize handled in this poll already counts for this frame.
    // The minimum of 1 keeps later sizes and divisions valid.
    SDL_GL_GetDrawableSize(m.window, &m.w, &m.h);
    m.w = std::max(m.w, 1);
    m.h = std::max(m.h, 1);
    engine::Screen::SetResolution(m.w, m.h);
    if (m.recorder) m.recorder->Screen(m.w, m.h);

    const bool overlayKeys = m.overlay->shown && ImGui::GetIO().WantCaptureKeyboard;
    if (!overlayKeys) {
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        // Opposite keys cancel out: D and A together give 1 - 1 = 0. D with the right arrow still
        // gives 1.
        in.moveX = static_cast<float>((k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]) -
                                      (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT]));
        in.moveY =
            static_cast<float>((k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]) - (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN]));
        in.jump = k[SDL_SCANCODE_SPACE] != 0;
    }
    // Controllers add to the keyboard and to one another. SDL's stick axis grows downwards, so
    // moveY subtracts it to make up positive, while look keeps the mouse's downward sense.
    for (SDL_GameController* p : m.pads) {
        in.moveX += Axis(p, SDL_CONTROLLER_AXIS_LEFTX);
        in.moveY -= Axis(p, SDL_CONTROLLER_AXIS_LEFTY);
        // A full right stick turns like 12 pixels of mouse a frame.
        in.lookX += Axis(p, SDL_CONTROLLER_AXIS_RIGHTX) * 12.0f;
        in.lookY += Axis(p, SDL_CONTROLLER_AXIS_RIGHTY) * 12.0f;
        in.jump = in.jump || SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_A);
    }
    // The on-screen stick is looked up anew on each poll, so it may come and go with the scene.
    if (auto* stick = engine::FindObjectOfType<engine::OnScreenStick>()) {
        in.moveX += stick->value().x;
        in.moveY += stick->value().y;
    }
    // Sources can add up past the range: a held D and a stick at 0.8 make 1.8, cut to 1. Each axis
    // is limited by itself, so a diagonal may be longer than 1; look is not limited.
    in.moveX = std::clamp(in.moveX, -1.0f, 1.0f);
    in.moveY = std::clamp(in.moveY, -1.0f, 1.0f);
    return !m.closed;
}

// Draws the world, then the UI over it, then the overlay on top, and swaps. The result is false
// only when a requested screenshot could not be written; an empty path asks for none.
bool DesktopWindow::Render(double engineMs, const std::filesystem::path& screenshot) {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.gl);
    const Clock::time_point t0 = Clock::now();
    m.world->Draw(m.w, m.h);
    const Clock::time_point t1 = Clock::now();
    const engine::Font& measure = m.font ? static_cast<const engine::Font&>(*m.font) : m.fallbackFont;
    m.ui->Draw(engine::PaintUi(static_cast<float>(m.w), static_cast<float>(m.h), measure), m.w, m.h);
    // These are times on the CPU, taken around the drawing calls; the graphics card may still be
    // working when they end. The UI's share includes building its paint list.
    m.timings.worldMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    m.timings.uiMs = MsSince(t1);
    m.timings.engineMs = engineMs;
    m.timings.meshes = m.world->drawnMeshes();
    m.timings.gatherMs = m.world->gatherMs();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Drawn before this frame's total is known, so the overlay's frameMs is that of the previous
    // frame, beside the current world and UI times.
    m.overlay->Build(m.timings);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    bool ok = true;
    // The picture must be read before the swap, after which the back buffer's content is
    // undefined. It includes whatever the overlay has drawn.
    if (!screenshot.empty()) {
        ok = SavePng(screenshot, m.w, m.h);
        if (ok)
            engine::Debug::Log("Desktop: screenshot written to " + screenshot.string());
        else
            engine::Debug::LogError("Desktop: cannot write screenshot " + screenshot.string());
    }
    SDL_GL_SwapWindow(m.window);
    // Measured from the end of one swap to the end of the next, so it includes game time and any
    // wait for vsync or the recording clock.
    m.timings.frameMs = MsSince(m.lastFrame);
    m.lastFrame = Clock::now();
    return ok;
}

// Returns 2 when no window opens, 1 when the final screenshot fails, and otherwise 0, also when
// the player closes the window or the game quits.
int RunDesktop(engine::Engine& e, const DesktopSettings& s, const std::function<void(const DesktopInput&)>& feed) {
    std::unique_ptr<DesktopWindow> w = DesktopWindow::Open(s);
    if (!w) return 2;
    SessionRecorder* rec = s.recorder;
    w->SetRecorder(rec);
    long frame = 0;
    bool shotOk = true;
    const Clock::time_point started = Clock::now();
    long stepped = 0;
    for (;;) {
        DesktopInput in;
        const bool open = w->Poll(e, in);
        // A close or quit request ends the loop before another frame is run or drawn.
        if (!open || e.quitRequested()) break;
        const Clock::time_point t0 = Clock::now();
        // These two calls must closely enclose feed, so that only the front-end's own changes are
        // recorded and not those made by game code during a frame.
        if (rec) rec->BeforeInput();
        if (feed) feed(in);
        if (rec) rec->AfterInput();
        // TakeStep is asked only while paused. A paused pass runs no engine frame and records
        // none, yet still polls, syncs sound and draws, so the overlay stays usable.
        if (!w->overlay().paused() || w->overlay().TakeStep()) {
            if (!rec) {
                e.Frame();
            } else {
                // A steady clock, so a headless replay sees the same frames; real time catches up.
                e.Step(rec->frameSeconds());
                rec->FrameDone(e);
                ++stepped;
                // The due time is counted from the start rather than from the last frame, so small
                // oversleeps do not add up: after 120 steps of 1/60 s it is 2 s after the start. A
                // frame that is already late does not sleep.
                const auto due = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                               rec->frameSeconds() * static_cast<double>(stepped)));
                if (due > Clock::now()) std::this_thread::sleep_until(due);
            }
        }
        const double engineMs = MsSince(t0);
        w->SyncAudio();
        ++frame;
        // The limit counts passes of the loop, paused ones included, and 0 means no limit. Only
        // the last pass hands Render the screenshot path.
        const bool last = s.frames != 0 && frame >= s.frames;
        const bool rendered = w->Render(engineMs, last ? s.screenshot : std::filesystem::path{});
        if (last) {
            shotOk = rendered;
            break;
        }
    }
    return shotOk ? 0 : 1;
}

}  // namespace app
