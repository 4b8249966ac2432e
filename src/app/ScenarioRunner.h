// Drives the game headless from a scenario file: timed steps (wait game or real seconds, click a
// named UI element, set input, pause and resume the app, set simulator outcomes) and
// expectations on objects, texts, saved values, log lines and trace entries.
//
// A scenario is JSON:
//   {"name": "...", "scene": "_splash", "frameSeconds": 0.0166,
//    "steps": [ {"wait": 2.5}, {"waitReal": 1}, {"frames": 3}, {"pause": true},
//               {"expect": {"object": "MainMenuRoot", "active": true}},
//               {"expect": {"scene": "_main_menu"}},
//               {"expect": {"text": "TimerText", "equals": "01:59"}},
//               {"expect": {"pref": "Cash", "int": 50}},
//               {"expect": {"log": "Mission Started"}},
//               {"expect": {"trace": "scene", "field": "name", "equals": "GamePlay"}} ]}
// Built-in step kinds besides those: {"click": "ButtonObjectName"}, {"move": [x, y]},
// {"look": [x, y]}, {"reachability": "none" | "carrier" | "wifi"}, {"focus": false}.
// Further kinds are registered with RegisterStep.
#pragma once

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

struct ScenarioResult {
    int steps = 0;
    int failures = 0;               // expectations that did not hold, and bad steps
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
    // Runs a scenario on a running engine whose build list is set. Never throws: a malformed
    // scenario is a failure with a note.
    ScenarioResult RunText(const std::string& json, engine::Engine& e);
    ScenarioResult RunFile(const std::filesystem::path& file, engine::Engine& e);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
