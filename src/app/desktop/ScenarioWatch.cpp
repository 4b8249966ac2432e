/*
 * Plays a scenario in a visible desktop window at real speed. Attach opens the window and hands
 * the runner callbacks that share one State, so the window lives as long as one of them holds it,
 * even after the ScenarioWatch is gone. Each frame goes through State::Frame, which polls, draws
 * and then sleeps until the wall clock has caught up.
 */
#include "app/desktop/ScenarioWatch.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/ScenarioRunner.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace app {

using Clock = std::chrono::steady_clock;

struct ScenarioWatch::State {
    std::unique_ptr<DesktopWindow> window;
    bool open = true;
    bool started = false;
    Clock::time_point start;
    double startEngineTime = 0;

    // Polling comes first, so a close is noticed before drawing; from then on open stays false and
    // later calls return at once, without waiting.
    void Frame(engine::Engine& e, const std::filesystem::path& shot = {}) {
        if (!open) return;
        DesktopInput ignored;  // the scenario drives the input
        open = window->Poll(e, ignored);
        if (!open) {
            engine::Debug::Log("Scenario: window closed; the scenario goes on unwatched");
            return;
        }
        window->SyncAudio();
        window->Render(0, shot);
        // The clocks are paired after the first picture, so its drawing time is not counted. With
        // 2.0 at the start and 2.5 now, due is start plus 0.5 s; a late frame skips the sleep, and
        // later ones make up for it.
        if (!started) {
            started = true;
            start = Clock::now();
            startEngineTime = e.unscaledTime();
        }
        // Real time catches up with the engine's (manual) real time.
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(e.unscaledTime() - startEngineTime));
        if (due > Clock::now()) std::this_thread::sleep_until(due);
    }
};

std::unique_ptr<ScenarioWatch> ScenarioWatch::Attach(ScenarioRunner& runner, const DesktopSettings& s) {
    auto state = std::make_shared<State>();
    state->window = DesktopWindow::Open(s);
    if (!state->window) return nullptr;
    std::unique_ptr<ScenarioWatch> w(new ScenarioWatch());
    w->state_ = state;
    runner.SetFrameHook([state](engine::Engine& e) { state->Frame(e); });
    runner.SetEvidenceShot([state](const std::filesystem::path& png) {
        if (state->open) state->window->Render(0, png);
    });
    // {"screenshot": "shot.png"}: the window as it is now, written as a PNG.
    ScenarioStepKind shot;
    shot.name = "screenshot";
    shot.check = [](const nlohmann::json& step, const ScenarioStepCheck&) -> std::string {
        const nlohmann::json& v = step["screenshot"];
        return v.is_string() && !v.get<std::string>().empty() ? "" : "a screenshot step names a PNG file";
    };
    shot.run = [state](const nlohmann::json& step, ScenarioStepContext& ctx) -> std::string {
        if (!state->open) return "the window is closed";
        state->Frame(ctx.engine(), step["screenshot"].get<std::string>());
        return "";
    };
    runner.RegisterStep(std::move(shot));
    return w;
}

ScenarioWatch::~ScenarioWatch() = default;

}  // namespace app
