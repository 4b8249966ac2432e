// What a recorded session (SessionRecorder.h) brings to its replay, kept apart from the runner:
// the seed its services ran with, a hash of its settings and its build's version (a difference
// is a warning line: the replay may depart), and the state hash after each of its frames. The
// replay compares its own state with those after every frame and notes the first frame that
// departs, with the step that ran it; one note, as every later frame departs too.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

class ScenarioReplay {
public:
    // The scenario keys this reads.
    static bool IsReplayKey(const std::string& key);
    // Reads them from the scenario; the problem, naming the key, or empty. Nothing is applied.
    std::string Read(const nlohmann::json& doc);
    // Before the first step: the recording's seed (unless `seedOverride`, the command line's,
    // says otherwise) and the warnings for other settings or another build.
    void Begin(const std::optional<std::uint64_t>& seedOverride, const std::string& buildVersion);
    // After each frame of the run; a note when this frame is the first to depart (`at` names the
    // step that ran it), else empty.
    std::string AfterFrame(engine::Engine& e, const std::string& at);
    // At the end of the run: a note when the replay ran fewer frames than the recording holds
    // (and had not departed before), else empty.
    std::string End() const;
    bool active() const { return !hashes_.empty(); }

private:
    std::optional<std::uint64_t> seed_;
    std::string settingsHash_, version_;
    std::vector<std::string> hashes_;
    long frames_ = 0;
    bool departed_ = false;
};

}  // namespace app
