#include "app/desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/UiDrawer.h"
#include "app/desktop/WorldDrawer.h"
#include "platform/app/Screen.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace app {

bool DesktopAvailable() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Quit();
    return true;
}

namespace {

bool SavePng(const std::filesystem::path& file, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

DesktopInput ReadInput(float lookX, float lookY, bool clicked) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    DesktopInput in;
    in.moveX = static_cast<float>((k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]) - (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT]));
    in.moveY = static_cast<float>((k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]) - (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN]));
    in.lookX = lookX;
    in.lookY = lookY;
    in.jump = k[SDL_SCANCODE_SPACE] != 0;
    in.action = clicked || k[SDL_SCANCODE_E] != 0;
    return in;
}

}  // namespace

int RunDesktop(engine::Engine& e, const DesktopSettings& s, const std::function<void(const DesktopInput&)>& feed) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        engine::Debug::LogError(std::string("Desktop: cannot start SDL: ") + SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("Mischief", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        engine::Debug::LogError(std::string("Desktop: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(win);
    if (!gl) {
        engine::Debug::LogError(std::string("Desktop: no OpenGL context: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_Quit();
        return 2;
    }
    SDL_GL_MakeCurrent(win, gl);
    SDL_GL_SetSwapInterval(1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(win, gl);
    ImGui_ImplOpenGL3_Init("#version 330");

    UiDrawer ui;
    WorldDrawer world;
    bool running = true;
    long frame = 0;
    while (running && !e.quitRequested() && (s.frames == 0 || frame < s.frames)) {
        float lookX = 0, lookY = 0;
        bool clicked = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e.SetApplicationFocus(false);
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e.SetApplicationFocus(true);
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_MINIMIZED) e.SetApplicationPause(true);
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_RESTORED) e.SetApplicationPause(false);
            bool uiHasMouse = ImGui::GetIO().WantCaptureMouse;
            if (ev.type == SDL_MOUSEMOTION && (ev.motion.state & SDL_BUTTON_RMASK)) {
                lookX += static_cast<float>(ev.motion.xrel);
                lookY += static_cast<float>(ev.motion.yrel);
            }
            if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT && !uiHasMouse) clicked = true;
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(win, &w, &h);
        engine::Screen::SetResolution(std::max(w, 1), std::max(h, 1));
        bool uiHasKeys = ImGui::GetIO().WantCaptureKeyboard;
        if (feed) feed(uiHasKeys ? DesktopInput{} : ReadInput(lookX, lookY, clicked));
        e.Frame();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        world.Draw(static_cast<float>(w), static_cast<float>(h));
        ui.Draw(static_cast<float>(w), static_cast<float>(h));
        ImGui::Render();
        glViewport(0, 0, w, h);
        glClearColor(0.12f, 0.13f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++frame;
        bool last = !(running && !e.quitRequested() && (s.frames == 0 || frame < s.frames));
        if (last && !s.screenshot.empty()) {
            if (SavePng(s.screenshot, w, h))
                engine::Debug::Log("Desktop: screenshot written to " + s.screenshot.string());
            else
                engine::Debug::LogError("Desktop: cannot write screenshot " + s.screenshot.string());
        }
        SDL_GL_SwapWindow(win);
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

}  // namespace app
