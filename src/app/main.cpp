// The game executable: windowed through the desktop front-end when a display is there (and the
// build has it), else headless on a manual clock; --scenario runs a scenario file headless.
// Before anything else it takes the data folder for this run (one running game per folder);
// SIGINT, SIGTERM and SIGHUP end a run as quitting does, preferences flushed first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AdForcedChains.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "app/BuildInfo.h"
#include "app/DataFolderLock.h"
#include "app/GameOptions.h"
#include "app/InspectReplay.h"
#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"
#include "app/StopSignals.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"

#ifdef MISCHIEF_HAS_DESKTOP
#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/ScenarioWatch.h"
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

bool CanRunWindowed() {
#ifdef MISCHIEF_HAS_DESKTOP
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return ((d && *d) || (w && *w)) && app::DesktopAvailable();
#else
    return false;
#endif
}

// The start scene named on the command line, when the build list lacks it: an error that lists
// the scene names, so the fix is on the screen. Asked before anything starts.
bool UnknownStartScene(const app::GameOptions& o) {
    if (o.startScene.empty()) return false;
    std::string names;
    for (const engine::SceneDefinition& d : scenes::GameBuildList()) {
        if (d.name == o.startScene) return false;
        names += (names.empty() ? "" : ", ") + d.name;
    }
    std::fprintf(stderr, "mischief: --scene: there is no scene '%s'; the scenes are: %s\n", o.startScene.c_str(),
                 names.c_str());
    return true;
}

// A --config folder given on the command line must hold the settings files: a run on defaults
// from a mistyped folder would look like the game and be something else. Empty: all is well.
std::string ConfigFolderProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "--config: there is no folder " + dir.string();
    for (const char* file : {"build_settings.json", "simulation.json"})
        if (!std::filesystem::is_regular_file(dir / file, ec))
            return "--config: the folder " + dir.string() + " has no " + file;
    return "";
}

// Marks the game's preference stores; the same text as ever, so existing stores still open.
constexpr const char* kPrefsApplicationId = "mischief-prefs-1";

engine::EngineSettings MakeSettings(const app::GameOptions& o) {
    engine::EngineSettings settings;
    settings.dataDir = o.dataDir;
    settings.configDir = o.configDir;
    settings.prefsApplicationId = kPrefsApplicationId;
    return settings;
}

// The exit status of a run a signal ended (the shell's convention), said on the console whatever
// the game's log switch lets through. Called once the run has quit and flushed.
int StoppedStatus() {
    const int s = app::StopSignals::Received();
    const std::string line = std::string("Stopped by ") + app::StopSignals::Name(s) + "; preferences saved";
    engine::Debug::LogWarning(line);
    std::fprintf(stderr, "mischief: %s\n", line.c_str());
    return 128 + s;
}

// Declared after a run's engine: writes the --inspect dump while the engine and its simulators
// (whose faults the dump holds) are still there.
struct InspectorDump {
    const app::GameOptions& o;
    ~InspectorDump() {
        app::AdInspector* i = app::AdInspector::Active();
        if (!i) return;
        i->Finish();
        if (!o.inspectFile.empty()) i->WriteFile(o.inspectFile.string());
    }
};

// The --fault and --force-chain options, checked when read; set on the running simulators and
// the ad chain before the first frame.
void ApplyFaults(const app::GameOptions& o) {
    for (const std::string& f : o.faults) {
        app::AdFaultKnob knob;
        app::ParseAdFault(f, knob);
        if (std::string err = app::SetAdFault(knob); !err.empty()) engine::Debug::LogError("--fault: " + err);
    }
    for (const std::string& c : o.forcedChains) {
        app::ForcedChain chain;
        app::ParseForcedChain(c, chain);
        if (std::string err = app::SetForcedChain(chain); !err.empty())
            engine::Debug::LogError("--force-chain: " + err);
    }
}

// What every kind of run sets up once its engine exists: the scenes, the seed of the simulated
// services, the local remote values, the trace's state hashes.
void PrepareRun(engine::Engine& eng, const app::GameOptions& o, const app::LocalRemoteConfig* remote,
                bool probeByLink) {
    eng.SetBuildList(scenes::GameBuildList());
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    if (o.seed && hub.simulation().seed != *o.seed) {
        sdk::SimulationSettings sim = hub.simulation();
        sim.seed = *o.seed;
        hub.Configure(hub.build(), sim);
    }
    // Headless runs never leave the machine: the simulated link answers the reachability probe,
    // unless the simulation settings ask for the real one. A recorded window does the same, so
    // that its replay hears the same answers.
    if (probeByLink) hub.SetProbeAnsweredByLink(!hub.simulation().network.realProbe);
    if (remote) remote->UseIn(hub);
    ApplyFaults(o);
    eng.GetOrAddSystem<engine::StateHashTrace>()->SetEveryFrames(o.stateHashFrames);
}

[[maybe_unused]] std::string BuildVersion() {
    return std::string(MISCHIEF_VERSION) + " (commit " + MISCHIEF_COMMIT + ")";
}

int RunHeadless(const app::GameOptions& o, const app::LocalRemoteConfig* remote) {
    engine::Engine eng(std::make_unique<engine::ManualClock>(), MakeSettings(o));
    InspectorDump dump{o};
    // A frame that waits for a request in flight gives way to a stop signal.
    eng.SetStopCheck([] { return app::StopSignals::Received() != 0; });
    PrepareRun(eng, o, remote, true);
    if (!o.scenario.empty()) {
        app::ScenarioRunner runner;
        runner.SetStopCheck([] { return app::StopSignals::Received() != 0; });
        runner.SetEvidenceTrace(o.traceFile);
        if (o.seed) runner.SetSeed(*o.seed);
        runner.SetBuildVersion(BuildVersion());
#ifdef MISCHIEF_HAS_DESKTOP
        std::unique_ptr<app::ScenarioWatch> watch;
        if (o.watch && !CanRunWindowed())
            engine::Debug::LogWarning("No display to watch the scenario in; running it headless");
        else if (o.watch)
            watch = app::ScenarioWatch::Attach(runner, app::DesktopSettings{});
#else
        if (o.watch)
            engine::Debug::LogWarning("This build has no window to watch the scenario in; running it headless");
#endif
        app::ScenarioResult r = runner.RunFile(o.scenario, eng);
        const bool stopped = app::StopSignals::Received() != 0;
        eng.Quit();
        std::printf("scenario %s: %d steps, %d failures%s\n", o.scenario.c_str(), r.steps, r.failures,
                    stopped ? " (stopped before its end)" : "");
        return stopped ? StoppedStatus() : (r.ok() ? 0 : 1);
    }
    if (o.startScene.empty())
        engine::SceneManager::LoadScene(0);
    else
        engine::SceneManager::LoadScene(o.startScene);
    for (long f = 0; (o.frames == 0 || f < o.frames) && !eng.quitRequested() && !app::StopSignals::Received(); ++f)
        eng.Step(o.frameSeconds);
    const std::string summary = "Headless run ended after " + std::to_string(eng.frameCount()) + " frames (" +
                                std::to_string(eng.time()).substr(0, 5) + " s of game time) in scene '" +
                                engine::SceneManager::GetActiveScene()->name() + "'; " +
                                std::to_string(sdk::ServiceHub::Get().analytics().refusedEvents()) +
                                " analytics events refused";
    // Into the log (and the trace) and always onto standard output, whatever the game's own log
    // switch lets through.
    engine::Debug::Log(summary);
    std::printf("%s\n", summary.c_str());
    eng.Quit();
    return app::StopSignals::Received() ? StoppedStatus() : 0;
}

int RunWindowed(const app::GameOptions& o, const app::LocalRemoteConfig* remote) {
#ifdef MISCHIEF_HAS_DESKTOP
    // A recorded session runs on a steady clock, so that its headless replay sees the same frames.
    std::unique_ptr<engine::Clock> clock;
    if (o.record.empty())
        clock = std::make_unique<engine::SystemClock>();
    else
        clock = std::make_unique<engine::ManualClock>();
    engine::Engine eng(std::move(clock), MakeSettings(o));
    InspectorDump dump{o};
    PrepareRun(eng, o, remote, !o.record.empty());
    // The overlay's ads page reads the inspector: a windowed run always has one.
    if (!app::AdInspector::Active()) {
        const sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        app::AdInspector::Install(hub.build(), hub.simulation());
    }
    if (o.startScene.empty())
        engine::SceneManager::LoadScene(0);
    else
        engine::SceneManager::LoadScene(o.startScene);
    engine::Application::UseSystemBrowser();
    app::DesktopSettings ds;
    ds.frames = o.windowFrames;
    ds.screenshot = o.screenshot;
    std::unique_ptr<app::SessionRecorder> recorder;
    if (!o.record.empty()) {
        app::SessionRecorder::Start start;
        start.scene = o.startScene.empty() ? eng.buildList().front().name : o.startScene;
        start.seed = sdk::ServiceHub::Get().simulation().seed;
        start.settingsHash = app::SettingsHash(sdk::DefaultConfigDir());
        start.version = BuildVersion();
        recorder = std::make_unique<app::SessionRecorder>(start);
        recorder->Listen();
        ds.recorder = recorder.get();
    }
    // Keyboard and mouse drive the player's character, whichever one the scene holds. A stop
    // signal quits from here, before the frame: the loop ends once the engine has quit.
    int rc = app::RunDesktop(eng, ds, [&eng](const app::DesktopInput& in) {
        if (app::StopSignals::Received() && !eng.quitRequested()) eng.Quit();
        auto* input = engine::FindObjectOfType<engine::CharacterInput>();
        if (!input) return;
        input->SetMoveInput({in.moveX, in.moveY});
        input->SetLookInput({in.lookX * 0.1f, -in.lookY * 0.1f});
        input->SetJump(in.jump);
    });
    const bool stopped = app::StopSignals::Received() != 0;
    if (recorder && !recorder->Save(o.record) && rc == 0) rc = 1;
    eng.Quit();
    // The frame that ran after a signal's quit may have changed values.
    eng.prefs().Save();
    return stopped ? StoppedStatus() : rc;
#else
    (void)o;
    (void)remote;
    return -1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.errors.empty()) {
        for (auto& e : parsed.errors) std::fprintf(stderr, "mischief: %s\n", e.c_str());
        std::fputs("Run 'mischief --help' for the options.\n", stderr);
        return 2;
    }
    nlohmann::json replayed;  // the dump an --inspect-replay run must print again
    if (!parsed.options.inspectReplay.empty()) {
        if (std::string err = app::ReadInspectReplay(parsed.options.inspectReplay, parsed.options, replayed);
            !err.empty()) {
            std::fprintf(stderr, "mischief: %s\n", err.c_str());
            return 2;
        }
    }
    const app::GameOptions& o = parsed.options;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("mischief %s (commit %s)\n", MISCHIEF_VERSION, MISCHIEF_COMMIT);
        return 0;
    }
    if (UnknownStartScene(o)) return 2;
    if (!o.configDir.empty()) {
        if (std::string problem = ConfigFolderProblem(o.configDir); !problem.empty()) {
            std::fprintf(stderr, "mischief: %s\n", problem.c_str());
            return 2;
        }
    }
    // A fault's unit is known only from the build settings: one they do not list is as much a
    // usage error as a malformed fault, and the run would otherwise go on without it.
    if (!o.faults.empty()) {
        const std::filesystem::path dir = o.configDir.empty() ? sdk::DefaultConfigDir() : o.configDir;
        const sdk::BuildSettings build = sdk::LoadBuildSettings(dir / "build_settings.json");
        bool bad = false;
        for (const std::string& f : o.faults)
            if (std::string err = app::CheckAdFault(f, build); !err.empty()) {
                std::fprintf(stderr, "mischief: --fault: %s\n", err.c_str());
                bad = true;
            }
        if (bad) {
            std::fputs("Run 'mischief --help' for the options.\n", stderr);
            return 2;
        }
    }
    engine::GetLogger().AddSink(std::make_shared<FilteredConsole>(o.verbose));
    app::StopSignals::Install();
    // The data folder is this run's alone; taken before the trace file is started afresh, so a
    // refused second copy touches nothing.
    app::GameOptions run = o;
    std::unique_ptr<app::DataFolderLock> folderLock;
    std::string lockError;
    switch (app::DataFolderLock::Acquire(o.dataDir, folderLock, lockError)) {
        case app::DataFolderLock::Result::Acquired:
            break;
        case app::DataFolderLock::Result::HeldByAnother:
            std::fprintf(stderr,
                         "mischief: another running copy of the game uses the data folder %s; close it first, or "
                         "give this one a folder of its own with --data-dir DIR\n",
                         o.dataDir.c_str());
            return 2;
        case app::DataFolderLock::Result::ReadOnly:
            // The preference store reads what is saved there and refuses to save; it says so.
            break;
        case app::DataFolderLock::Result::Unavailable:
            engine::Debug::LogError("Data folder " + o.dataDir.string() + ": " + lockError +
                                    "; this run keeps preferences in memory and writes no analytics file "
                                    "(choose a folder with --data-dir DIR)");
            run.dataDir.clear();
            break;
    }
    if (!o.traceFile.empty()) {
        auto file = std::make_shared<engine::JsonLinesFile>(o.traceFile);
        if (!file->ok()) return 2;
        engine::Trace::AddSink(file);
        engine::GetLogger().AddSink(std::make_shared<engine::TraceLogSink>());
    }
    // The ad inspector reads the trace from the first record; its dump is written as the run's
    // engine goes (InspectorDump), whichever way the run ended.
    struct Uninstall {
        ~Uninstall() { app::AdInspector::Uninstall(); }
    } uninstallInspector;
    if (!o.inspectFile.empty() || !o.inspectReplay.empty()) {
        const std::filesystem::path dir = o.configDir.empty() ? sdk::DefaultConfigDir() : o.configDir;
        sdk::SimulationSettings sim = sdk::LoadSimulationSettings(dir / "simulation.json");
        if (o.seed) sim.seed = *o.seed;
        app::AdInspector::Install(sdk::LoadBuildSettings(dir / "build_settings.json"), sim)
            ->SetRun(app::RunOfOptions(o));
    }
    // The remote values a local run fetches; stopped after the engine has gone.
    auto remote = app::LocalRemoteConfig::StartFor(o.configDir.empty() ? sdk::DefaultConfigDir() : o.configDir);
    if (!run.headless) {
        if (CanRunWindowed()) return RunWindowed(run, remote.get());
        // A recording is of a played window; a headless run in its place would write none.
        if (!o.record.empty()) {
            engine::Debug::LogError("--record " + o.record.string() + ": no display for a window to record");
            return 2;
        }
        engine::Debug::LogWarning("No display for a window; running headless (use --headless to say so)");
    }
    const int rc = RunHeadless(run, remote.get());
    if (o.inspectReplay.empty() || !app::AdInspector::Active()) return rc;
    const nlohmann::json again = app::AdInspector::Active()->Dump();
    std::printf("%s\n", again.dump(2).c_str());
    if (again != replayed) {
        std::fprintf(stderr, "mischief: --inspect-replay: this run's dump differs from %s\n", o.inspectReplay.c_str());
        return rc ? rc : 1;
    }
    return rc;
}
