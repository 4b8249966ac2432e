// Command-line options of the game executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GameOptions {
    bool headless = false;            // no window; a manual clock stepped as fast as the machine goes
    bool help = false;
    long frames = 600;                // headless: frames to run before quitting (0 = until quit)
    double frameSeconds = 1.0 / 60;   // headless: real seconds per frame on the manual clock
    std::filesystem::path dataDir;    // preference store and analytics files
    std::filesystem::path traceFile;  // JSON-lines trace; empty = none
    std::filesystem::path configDir;  // build and simulation settings
    std::filesystem::path scenario;   // run this scenario headless and exit 0 only if it holds
    std::string startScene;           // scene name to start in; empty = build index 0
    bool verbose = false;
    long windowFrames = 0;            // windowed: frames before closing (0 = until closed)
    std::filesystem::path screenshot; // windowed: PNG of the last frame             // echo every log line to the console, not only warnings and errors
};

struct ParseResult {
    GameOptions options;
    std::vector<std::string> errors;  // one line per bad option
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
// $XDG_DATA_HOME/mischief, else ~/.local/share/mischief, else ./mischief-data.
std::filesystem::path DefaultDataDir();

}  // namespace app
