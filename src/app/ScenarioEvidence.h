// What a failed scenario step leaves behind for whoever reads the failure: a dump of the game's
// state beside the trace, <trace>.failure-step<N>.json (N the step's place: 3, or 3.2 for a nested step), holding the
// note, the frame, the game time, the active scene, the time scale and freeze holders, the object tree of every loaded
// scene (each object's own and hierarchy active flags, its components with their enabled flags,
// its children) and the last 200 log lines; a watched run also saves the window's picture as
// <trace>.failure-step<N>.png.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

inline constexpr std::size_t kEvidenceLogLines = 200;

// The path of a failed step's evidence: `trace` with ".failure-step<N>" and `extension` added;
// `step` is the step's place, "3" or, for a nested step, "3.2".
std::filesystem::path EvidencePath(const std::filesystem::path& trace, const std::string& step, const char* extension);

// Writes the state dump; false, with an error line naming the file, when it cannot be written.
bool WriteStateDump(const std::filesystem::path& file, engine::Engine& e, const std::string& step,
                    const std::string& note, const std::vector<std::string>& logs);

}  // namespace app
