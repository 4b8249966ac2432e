// The desktop renderer's cost per frame next to the engine's own frame, on the play scene with
// its services running: the engine's step, then drawing the world and the UI in a real window
// (it needs a display: run it under xvfb-run for the software renderer). Counters per frame:
// engine_ms (the engine's step), world_ms (the world renderer, OpenGL calls included),
// scene_ms (the part of world_ms spent gathering the scene on the CPU), ui_ms (laying out and
// drawing the UI) and frame_ms (the whole frame, swap included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/desktop/DesktopFrontEnd.h"
#include "platform/core/Engine.h"
#include "scenes/GameScenes.h"

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
    if (!app::DesktopAvailable()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    engine::Engine eng(std::make_unique<engine::ManualClock>(), engine::EngineSettings{});
    eng.SetBuildList(scenes::GameBuildList());
    engine::SceneManager::LoadScene("GamePlay");
    app::DesktopSettings s;
    s.audio = false;
    s.vsync = false;
    std::unique_ptr<app::DesktopWindow> w = app::DesktopWindow::Open(s);
    if (!w) {
        state.SkipWithError("no window");
        return;
    }
    app::DesktopInput in;
    for (int i = 0; i < 30; ++i) {  // meshes uploaded, glyphs rasterised, scene settled
        w->Poll(eng, in);
        eng.Step(1.0 / 60);
        w->Render(0);
    }
    double engineMs = 0, worldMs = 0, sceneMs = 0, uiMs = 0, frameMs = 0;
    for (auto _ : state) {
        w->Poll(eng, in);
        const auto t0 = std::chrono::steady_clock::now();
        eng.Step(1.0 / 60);
        const auto t1 = std::chrono::steady_clock::now();
        w->Render(0);
        const auto t2 = std::chrono::steady_clock::now();
        engineMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        frameMs += std::chrono::duration<double, std::milli>(t2 - t0).count();
        worldMs += w->timings().worldMs;
        sceneMs += w->timings().gatherMs;
        uiMs += w->timings().uiMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineMs / n;
    state.counters["world_ms"] = worldMs / n;
    state.counters["scene_ms"] = sceneMs / n;
    state.counters["ui_ms"] = uiMs / n;
    state.counters["frame_ms"] = frameMs / n;
    w.reset();
    eng.Quit();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
