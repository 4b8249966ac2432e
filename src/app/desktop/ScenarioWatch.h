// Watching a scenario: the scenario runs as it does headless (same manual clock, same frames),
// and after each frame the window draws it and waits until real time has caught up, so it plays
// at real speed. While watched, a scenario may also take pictures: {"screenshot": "file.png"}.
// Closing the window lets the rest of the scenario run unwatched.
#pragma once

#include <memory>

#include "app/desktop/DesktopFrontEnd.h"

namespace app {

class ScenarioRunner;

class ScenarioWatch {
public:
    // Null, with an error line, when no window can be opened.
    static std::unique_ptr<ScenarioWatch> Attach(ScenarioRunner& runner, const DesktopSettings& s);
    ~ScenarioWatch();

private:
    ScenarioWatch() = default;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace app
