#include "app/GameOptions.h"

#include <cstdlib>

namespace app {

namespace {
bool ParseLong(const std::string& s, long& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "mischief";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/mischief";
    return "mischief-data";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    GameOptions& o = r.options;
    o.dataDir = DefaultDataDir();
    o.configDir = "config";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.errors.push_back(std::string(name) + " needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--screenshot") {
            if (auto v = value("--screenshot")) o.screenshot = *v;
        } else if (a == "--window-frames") {
            if (auto v = value("--window-frames"); v && !ParseLong(*v, o.windowFrames))
                r.errors.push_back("--window-frames takes a whole number of frames, not '" + *v + "'");
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frames") {
            if (auto v = value("--frames"); v && !ParseLong(*v, o.frames))
                r.errors.push_back("--frames takes a whole number of frames, not '" + *v + "'");
        } else if (a == "--data-dir") {
            if (auto v = value("--data-dir")) o.dataDir = *v;
        } else if (a == "--trace") {
            if (auto v = value("--trace")) o.traceFile = *v;
        } else if (a == "--config") {
            if (auto v = value("--config")) o.configDir = *v;
        } else if (a == "--scenario") {
            if (auto v = value("--scenario")) {
                o.scenario = *v;
                o.headless = true;
            }
        } else if (a == "--scene") {
            if (auto v = value("--scene")) o.startScene = *v;
        } else {
            r.errors.push_back("unknown option '" + a + "' (see --help)");
        }
    }
    return r;
}

std::string HelpText() {
    return "Usage: mischief [options]\n"
           "  --headless        run without a window on a manual clock, as fast as the machine goes\n"
           "  --frames N        headless: frames to run before quitting (default 600, 0 = until the game quits)\n"
           "  --data-dir DIR    where saved preferences and analytics files live\n"
           "                    (default $XDG_DATA_HOME/mischief or ~/.local/share/mischief)\n"
           "  --trace FILE      write a JSON-lines trace of logs, scene loads, ad calls and analytics events\n"
           "  --config DIR      build and simulation settings folder (default ./config)\n"
           "  --scenario FILE   run a scenario file headless; exit 0 when every expectation holds, 1 otherwise\n"
           "  --scene NAME      start in this scene instead of the splash\n"
           "  --window-frames N windowed: close after N frames (0 = when the window is closed)\n"
           "  --screenshot FILE windowed: save the last frame as a PNG\n"
           "  --verbose         echo every log line, not only warnings and errors\n"
           "  --help            this text\n";
}

}  // namespace app
