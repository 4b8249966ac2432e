// Drives the game headless from a scenario file: timed steps (wait game or real seconds, run
// frames, click a named UI element, set movement and look input, set reachability, pause and
// resume the app, set simulator outcomes) and expectations on objects, texts, the active scene,
// saved values, log lines and trace entries.
//
// A scenario is JSON with the keys name, scene (loaded first), frameSeconds (real seconds a
// frame, 0.0001..0.25, default 1/60) and steps:
//   {"wait": 2.5}                   game seconds at the time scale the step starts with, run as
//                                   frames (a freeze that begins meanwhile stops game time for
//                                   the rest of them); an error while the game is frozen (a
//                                   freeze held, or time scale 0), unless the step expects it:
//   {"wait": 2, "frozen": true}     real seconds of frames, an error if the game is not frozen
//   {"waitReal": 1}  {"frames": 3}  real seconds of frames; a number of frames
//   {"pause": true}  {"focus": false}   one notice each
//   {"app": "background" | "foreground"}   leave or come back: focus and pause notices in a
//                                          phone's order (the ad network hears of it too)
//   {"click": "ButtonObjectName"}  {"move": [x, y]}  {"look": [x, y]} (each -1..1, held)
//   {"reachability": "none" | "carrier" | "wifi"}   (also a key of "sim")
//   {"network": "down" | "up"}  {"network": {"flapUpSeconds": 20, "flapDownSeconds": 8}}
//                                   the simulated link to the internet (requests fail at once
//                                   and the device reports no network while it is down)
//   {"sim": {"admob": {"rewarded": {"fillRate": 0, "loadLatency": 3}},
//            "max": {"interstitial": {"showFailureRate": 1, "rewardRate": 0}},
//            "reachability": "none", "remote": {"key": "value"}, "fetch": ["error", "success"]}}
//        ad outcomes per network and format (the simulation settings' keys; for ads loaded from
//        then on), the device's reachability, the active remote values (exactly these, at once),
//        the outcomes of the next remote-value fetches. "duplicateCallbacks" is refused: not
//        supported yet. The first network also takes its faults and drives the ad on screen:
//        {"sim": {"admob": {"reward": "twice", "callbacksOffMainThread": true}}} (the keys of
//        sdk::AdmobFaults one by one, or as "faults": {...}), {"admob": {"closeNow": true}} (the
//        ad's close button), {"admob": {"watchToEnd": true}} (the end of its watch time).
//   {"expect": {"object": "MainMenuRoot", "active": true}}   also "exists": false
//   {"expect": {"scene": "_main_menu"}}
//   {"expect": {"text": "TimerText", "equals": "01:59"}}
//   {"expect": {"pref": "Cash", "int": 50}}   or "float", "string" (the key holds a value of
//                                               that type), or "present": true/false
//   {"expect": {"log": "Mission Started", "count": 1}}       "count" optional
//   {"expect": {"trace": "scene", "field": "name", "equals": "GamePlay", "count": 1}}
//   {"expect": {"trace": "ad", "field": "event", "equals": "show", "where": {"format": "rewarded"}}}
//                                              "where": further fields the record must hold
// A key the runner does not know, in the scenario, a step or an expectation, fails with a note
// naming it. Every number is bounded (below); a value outside is a failed step, never a hang or
// an overflow. Further step kinds are registered with RegisterStep.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

inline constexpr int kScenarioMaxDepth = 64;                        // JSON nesting
inline constexpr std::uintmax_t kScenarioMaxFileBytes = 16u << 20;  // a scenario file
inline constexpr double kScenarioMaxWaitSeconds = 3600;             // wait, waitReal, sim latencies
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
    // A step kind: gets the step's JSON text for its key; returns an error text, empty on success.
    using StepHandler = std::function<std::string(const std::string& jsonValue, engine::Engine& e)>;

    ScenarioRunner();
    ~ScenarioRunner();

    void RegisterStep(const std::string& key, StepHandler h);
    // Polled before every frame; when it answers true the run stops there with a failure note
    // (a stop signal).
    void SetStopCheck(std::function<bool()> stop);
    // Called after every frame the scenario steps (the windowed watch mode draws it and waits
    // for real time to catch up); none by default.
    void SetFrameHook(std::function<void(engine::Engine&)> hook);
    // Runs a scenario on a running engine whose build list is set. Never throws: a malformed
    // scenario is a failure with a note.
    ScenarioResult RunText(const std::string& json, engine::Engine& e);
    ScenarioResult RunFile(const std::filesystem::path& file, engine::Engine& e);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
