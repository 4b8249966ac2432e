// Drives the game headless from a scenario file: timed steps (wait game or real seconds, run
// frames, click a named UI element, set movement and look input, set reachability, pause and
// resume the app, set simulator outcomes) and expectations on objects, texts, the active scene,
// saved values, log lines and trace entries.
//
// A scenario is JSON with the keys name, scene (loaded first), frameSeconds (real seconds a
// frame, 0.0001..0.25, default 1/60), remoteConfig (a remote-values file, a template or an
// entries answer, relative to the scenario file: served on a loopback port of its own and
// fetched by the game from the start of the run; see LocalRemoteConfig) and steps, a list of step objects such as
// {"wait": 2.5},
// {"click": "PlayButton"}, {"expect": {"scene": "_main_menu"}}. Each kind of step is a unit of
// its own in src/app/steps/ (its source's opening comment is its manual), registered in one
// table (ScenarioStepTable; ScenarioStep.h says what a kind is). The built-in kinds: wait,
// waitReal, frames, pause, focus, app, click, move, look, network, reachability, expect, sim.
//
// Every step is checked before the first one runs; a key the runner does not know, in the
// scenario, a step or an expectation, fails with a note naming it, and a step that fails changes
// nothing. Every number is bounded (below); a value outside is a failed step, never a hang or an
// overflow. Each step that has run leaves a "step" record in the trace: where it stands ("at",
// e.g. "step 12"), its kind ("step") and whether it held ("ok").
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioStep.h"

namespace engine {
class Engine;
}

namespace app {

inline constexpr int kScenarioMaxDepth = 64;                        // JSON nesting
inline constexpr std::uintmax_t kScenarioMaxFileBytes = 16u << 20;  // a scenario file
inline constexpr double kScenarioMaxWaitSeconds = 3600;             // wait, waitReal
inline constexpr long long kScenarioMaxStepFrames = 1'000'000;      // frames one step runs
inline constexpr double kScenarioMinFrameSeconds = 0.0001;
inline constexpr double kScenarioMaxFrameSeconds = 0.25;
inline constexpr double kScenarioDefaultFrameSeconds = 1.0 / 60;

struct ScenarioResult {
    int steps = 0;
    int failures = 0;                // expectations that did not hold, and bad steps
    std::vector<std::string> notes;  // one line per failure
    bool ok() const { return failures == 0; }
};

class ScenarioRunner {
public:
    ScenarioRunner();
    ~ScenarioRunner();

    // Adds a kind of step to this runner's table (or replaces the kind of that name).
    void RegisterStep(ScenarioStepKind kind);
    // Polled before every frame; when it answers true the run stops there with a failure note
    // (a stop signal).
    void SetStopCheck(std::function<bool()> stop);
    // Called after every frame the scenario steps (the windowed watch mode draws it and waits
    // for real time to catch up); none by default.
    void SetFrameHook(std::function<void(engine::Engine&)> hook);
    // Where a failed step's evidence goes (see ScenarioEvidence.h): beside this trace file; none
    // when it is empty.
    void SetEvidenceTrace(std::filesystem::path traceFile);
    // Saves the window's picture to the path it gets, with a failed step's evidence (watch mode).
    void SetEvidenceShot(std::function<void(const std::filesystem::path&)> screenshot);
    // The simulated services' seed for every run, instead of a scenario's (the command line's).
    void SetSeed(std::optional<std::uint64_t> seed);
    // This build's version, compared with a recorded session's.
    void SetBuildVersion(std::string version);
    // Runs a scenario on a running engine whose build list is set. Never throws: a malformed
    // scenario is a failure with a note.
    ScenarioResult RunText(const std::string& json, engine::Engine& e);
    ScenarioResult RunFile(const std::filesystem::path& file, engine::Engine& e);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
