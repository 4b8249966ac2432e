// The game executable: headless on a manual clock, or windowed once the desktop front-end lands.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"

#ifdef MISCHIEF_HAS_DESKTOP
#include "app/desktop/DesktopFrontEnd.h"
#include "platform/app/Application.h"
#include "platform/character/CharacterInput.h"
#endif

namespace {

// Console output of a run: warnings and errors always, everything with --verbose.
class FilteredConsole final : public engine::LogSink {
public:
    explicit FilteredConsole(bool verbose) : verbose_(verbose) {}
    void Write(const engine::LogEntry& e) override {
        if (verbose_ || e.type != engine::LogType::Log) console_.Write(e);
    }

private:
    bool verbose_;
    engine::ConsoleLogSink console_;
};

int RunHeadless(const app::GameOptions& o, const app::LocalRemoteConfig* remote) {
    engine::EngineSettings settings;
    settings.dataDir = o.dataDir;
    settings.configDir = o.configDir;
    engine::Engine eng(std::make_unique<engine::ManualClock>(), settings);
    eng.SetBuildList(scenes::GameBuildList());
    if (remote) remote->UseIn(sdk::ServiceHub::Get());
    if (!o.scenario.empty()) {
        app::ScenarioRunner runner;
        app::ScenarioResult r = runner.RunFile(o.scenario, eng);
        eng.Quit();
        std::printf("scenario %s: %d steps, %d failures\n", o.scenario.c_str(), r.steps, r.failures);
        return r.ok() ? 0 : 1;
    }
    if (o.startScene.empty())
        engine::SceneManager::LoadScene(0);
    else if (eng.FindBuildIndex(o.startScene) < 0) {
        engine::Debug::LogError("Scene '" + o.startScene + "' is not in the build list");
        return 2;
    } else
        engine::SceneManager::LoadScene(o.startScene);
    for (long f = 0; (o.frames == 0 || f < o.frames) && !eng.quitRequested(); ++f) eng.Step(o.frameSeconds);
    const std::string summary = "Headless run ended after " + std::to_string(eng.frameCount()) + " frames (" +
                                std::to_string(eng.time()).substr(0, 5) + " s of game time) in scene '" +
                                engine::SceneManager::GetActiveScene()->name() + "'";
    engine::Debug::Log(summary);
    if (!o.verbose) std::printf("%s\n", summary.c_str());
    eng.Quit();
    return 0;
}

int RunWindowed(const app::GameOptions& o, const app::LocalRemoteConfig* remote) {
#ifdef MISCHIEF_HAS_DESKTOP
    engine::EngineSettings settings;
    settings.dataDir = o.dataDir;
    settings.configDir = o.configDir;
    engine::Engine eng(std::make_unique<engine::SystemClock>(), settings);
    eng.SetBuildList(scenes::GameBuildList());
    if (remote) remote->UseIn(sdk::ServiceHub::Get());
    if (!o.startScene.empty() && eng.FindBuildIndex(o.startScene) < 0) {
        engine::Debug::LogError("Scene '" + o.startScene + "' is not in the build list");
        return 2;
    }
    if (o.startScene.empty())
        engine::SceneManager::LoadScene(0);
    else
        engine::SceneManager::LoadScene(o.startScene);
    engine::Application::UseSystemBrowser();
    app::DesktopSettings ds;
    ds.frames = o.windowFrames;
    ds.screenshot = o.screenshot;
    // Keyboard and mouse drive the player's character, whichever one the scene holds.
    int rc = app::RunDesktop(eng, ds, [](const app::DesktopInput& in) {
        auto* input = engine::FindObjectOfType<engine::CharacterInput>();
        if (!input) return;
        input->SetMoveInput({in.moveX, in.moveY});
        input->SetLookInput({in.lookX * 0.1f, -in.lookY * 0.1f});
        input->SetJump(in.jump);
    });
    eng.Quit();
    return rc;
#else
    (void)o;
    (void)remote;
    return -1;
#endif
}

bool CanRunWindowed() {
#ifdef MISCHIEF_HAS_DESKTOP
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return ((d && *d) || (w && *w)) && app::DesktopAvailable();
#else
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.errors.empty()) {
        for (auto& e : parsed.errors) std::fprintf(stderr, "mischief: %s\n", e.c_str());
        std::fputs(app::HelpText().c_str(), stderr);
        return 2;
    }
    const app::GameOptions& o = parsed.options;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    engine::GetLogger().AddSink(std::make_shared<FilteredConsole>(o.verbose));
    if (!o.traceFile.empty()) {
        auto file = std::make_shared<engine::JsonLinesFile>(o.traceFile);
        if (!file->ok()) return 2;
        engine::Trace::AddSink(file);
        engine::GetLogger().AddSink(std::make_shared<engine::TraceLogSink>());
    }
    // The remote values a local run fetches; stopped after the engine has gone.
    auto remote = app::LocalRemoteConfig::StartFor(o.configDir.empty() ? sdk::DefaultConfigDir() : o.configDir);
    if (!o.headless) {
        if (CanRunWindowed()) return RunWindowed(o, remote.get());
        engine::Debug::LogWarning("No display for a window; running headless (use --headless to say so)");
    }
    return RunHeadless(o, remote.get());
}
