// A run started again from the ad inspector's dump (--inspect-replay FILE): the dump's "run"
// (scenario, frames, start scene, config folder, --fault options) and its seed become this run's
// options; at the end its dump is printed and compared with the file's.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameOptions.h"

namespace app {

// What a dump holds of the options that made its run.
nlohmann::json RunOfOptions(const GameOptions& o);

// Reads `file` into `o` (headless, dump to standard output); the problem, naming the file and
// what was wrong, or "".
std::string ReadInspectReplay(const std::filesystem::path& file, GameOptions& o, nlohmann::json& dump);

}  // namespace app
