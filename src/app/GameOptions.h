// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Upper bound of the frame-count options: about 46 hours of play at 60 frames a second. A larger
// number is a typo, not a run anyone waits for (0 already means "until the game quits").
inline constexpr long kMaxFrameOption = 10'000'000;

struct GameOptions {
    bool headless = false;  // no window; a manual clock stepped as fast as the machine goes
    bool help = false;
    bool version = false;                   // print the version and the build's commit, then quit
    long frames = 600;                      // headless: frames to run before quitting (0 = until quit)
    double frameSeconds = 1.0 / 60;         // headless: real seconds per frame on the manual clock
    std::filesystem::path dataDir;          // preference store and analytics files
    std::filesystem::path traceFile;        // JSON-lines trace, started afresh each run; empty = none
    std::filesystem::path inspectFile;      // the ad inspector's JSON dump, written at the run's end; empty = none
    std::filesystem::path inspectReplay;    // start the run of this inspector dump again and compare
    std::vector<std::string> faults;        // ad faults as "network.key=value", set before the first frame
    std::vector<std::string> forcedChains;  // ad chains as "chain=source,...", set before the first frame
    std::filesystem::path configDir;        // build and simulation settings
    std::filesystem::path scenario;         // run this scenario headless and exit 0 only if it holds
    bool watch = false;                     // with a scenario: play it in a window at real speed
    std::string startScene;                 // scene name to start in; empty = build index 0
    bool verbose = false;                   // echo every log line to the console, not only warnings and errors
    long windowFrames = 0;                  // windowed: frames before closing (0 = until closed)
    std::filesystem::path screenshot;       // windowed: PNG of the last frame

    // The simulated services' seed, instead of the simulation settings' (and a scenario's).
    std::optional<std::uint32_t> seed;
    // A "state" trace record every N frames; 0 = none.
    long stateHashFrames = 60;
    // Windowed: write the session as a scenario to this file.
    std::filesystem::path record;
};

struct ParseResult {
    GameOptions options;
    std::vector<std::string> errors;  // one line per bad option, naming it
};

// Numbers are whole decimal numbers within their option's range; anything else (signs, spaces,
// digits past the range) is an error naming the option. A value that names a file or folder may
// not be empty.
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
// $XDG_DATA_HOME/mischief, else ~/.local/share/mischief, else ./mischief-data.
std::filesystem::path DefaultDataDir();

}  // namespace app
