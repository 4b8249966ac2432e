/*
 * Turns the command line into a GameOptions value plus a list of error lines. ParseOptions walks
 * the words once, and small helpers inside it take an option's value from the following word and
 * check it. Problems are collected rather than ending the walk, so one run can report several
 * mistakes. Rules that involve two options are checked after the walk, which makes them
 * independent of the order on the command line. Fault and chain texts are checked here but kept as
 * text.
 */
#include "app/GameOptions.h"

#include <cstdlib>

#include "app/AdForcedChains.h"
#include "app/AdKnobs.h"

namespace app {

namespace {
// Digits only, at most `max`: no sign, no blanks, no saturation at the type's limit.
bool ParseCount(const std::string& s, long max, long& out) {
    // An empty text would otherwise pass as 0. The length limit also refuses long runs of leading
    // zeros, such as twenty zeros.
    if (s.empty() || s.size() > 19) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checked after every digit, so v is at most max before the next multiplication; with
        // 10000000 as max, "10000001" is refused at its last digit and a longer number never gets
        // to overflow.
        if (v > max) return false;
    }
    // Written only on success: a refused text leaves the caller's default in place.
    out = v;
    return true;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset; without the second test the result would
    // be the relative path "mischief", which depends on where the game was started.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "mischief";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/mischief";
    // With neither variable usable, the folder is relative to the current directory.
    return "mischief-data";
}

// The options are returned even when there are errors, with refused values left as they were, so a
// caller has to look at the errors before using them. A repeated option that holds one value keeps
// the last one given, while faults and forced chains add up.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    GameOptions& o = r.options;
    // Set before the walk so that --data-dir can replace it.
    o.dataDir = DefaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The next word; one that starts with "--" is the next option, not this one's value (a
        // forgotten value would otherwise swallow it: "--data-dir --headless" made a folder).
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.errors.push_back(std::string(name) + " needs a value");
                return std::nullopt;
            }
            // Only the two-dash prefix is refused, so a word like "-5" is still taken as the value
            // and left to the option's own check. The index does not move here, so the loop reads
            // the refused word next as an option in its own right.
            if (args[i + 1].rfind("--", 0) == 0) {
                r.errors.push_back(std::string(name) + " needs a value, not the option '" + args[i + 1] + "'");
                return std::nullopt;
            }
            // Moves the loop's own index, captured by reference, so that the value is not read
            // again as an option.
            return args[++i];
        };
        // A file or folder name; an empty one would quietly mean "none" (or "in memory").
        auto path = [&](const char* name) -> std::optional<std::string> {
            auto v = value(name);
            // An absent value has already been reported by the helper above and passes through as
            // nullopt, giving one error rather than two.
            if (v && v->empty()) {
                r.errors.push_back(std::string(name) + " needs a name, not an empty text");
                return std::nullopt;
            }
            return v;
        };
        auto count = [&](const char* name, long& out) {
            // ParseCount runs only when there is a value; a missing or refused one leaves the
            // option's default untouched.
            if (auto v = value(name); v && !ParseCount(*v, kMaxFrameOption, out))
                r.errors.push_back(std::string(name) + " takes a whole number of frames from 0 to " +
                                   std::to_string(kMaxFrameOption) + ", not '" + *v + "'");
        };
        if (a == "--seed") {
            long seed = 0;
            // There are three outcomes: a bad number is reported here, a good one is stored below,
            // and a missing value, already reported, falls through both branches and leaves the
            // seed unset. The bound is the largest 32-bit unsigned number, so the cast below loses
            // nothing.
            if (auto v = value("--seed"); v && !ParseCount(*v, 4294967295L, seed))
                r.errors.push_back("--seed takes a whole number from 0 to 4294967295, not '" + *v + "'");
            else if (v)
                o.seed = static_cast<std::uint32_t>(seed);
        } else if (a == "--state-hash-frames") {
            count("--state-hash-frames", o.stateHashFrames);
        } else if (a == "--record") {
            if (auto v = path("--record")) o.record = *v;
        } else if (a == "--screenshot") {
            if (auto v = path("--screenshot")) o.screenshot = *v;
        } else if (a == "--window-frames") {
            count("--window-frames", o.windowFrames);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frames") {
            count("--frames", o.frames);
        } else if (a == "--data-dir") {
            if (auto v = path("--data-dir")) o.dataDir = *v;
        } else if (a == "--trace") {
            if (auto v = path("--trace")) o.traceFile = *v;
        } else if (a == "--inspect") {
            if (auto v = path("--inspect")) o.inspectFile = *v;
        } else if (a == "--inspect-replay") {
            if (auto v = path("--inspect-replay")) o.inspectReplay = *v;
        } else if (a == "--fault") {
            if (auto v = value("--fault")) {
                AdFaultKnob knob;
                // The parsed knob is used only for this check and then dropped; the option's text
                // is what gets stored. Without build settings a scope that is no known format is
                // accepted here as a unit id.
                if (std::string err = ParseAdFault(*v, knob); !err.empty())
                    r.errors.push_back("--fault: " + err);
                else
                    o.faults.push_back(*v);
            }
        } else if (a == "--force-chain") {
            if (auto v = value("--force-chain")) {
                ForcedChain chain;
                // As with faults, the parsed chain serves only as a check and the text is kept, in
                // the order given.
                if (std::string err = ParseForcedChain(*v, chain); !err.empty())
                    r.errors.push_back("--force-chain: " + err);
                else
                    o.forcedChains.push_back(*v);
            }
        } else if (a == "--config") {
            if (auto v = path("--config")) o.configDir = *v;
        } else if (a == "--scenario") {
            if (auto v = path("--scenario")) {
                o.scenario = *v;
                // A scenario implies headless, so the mode checks after the loop apply to it as
                // well.
                o.headless = true;
            }
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--scene") {
            if (auto v = path("--scene")) o.startScene = *v;
        } else {
            // Stray words without dashes end up here too, for example a second value after an
            // option that takes one.
            r.errors.push_back("unknown option '" + a + "' (see --help)");
        }
    }
    if (o.watch && o.scenario.empty()) r.errors.push_back("--watch needs --scenario FILE");
    // Options that would do nothing in the chosen mode: refused rather than quietly ignored.
    if (o.headless) {
        const char* mode = o.scenario.empty() ? "--headless" : "--scenario";
        // The words are searched rather than the parsed options, because a value equal to its
        // default, such as "--window-frames 0", could not be told from an option that was not
        // given. A match is always an option, since no value may start with two dashes.
        for (const std::string& a : args)
            if (a == "--window-frames" || a == "--screenshot" || a == "--record")
                r.errors.push_back(a + " acts only in the windowed game, not with " + mode);
    }
    if (!o.scenario.empty()) {
        // Looks at the words for the same reason: "--frames 600" equals the default but was still
        // asked for.
        for (const std::string& a : args)
            if (a == "--frames")
                r.errors.push_back("--frames does nothing with --scenario: the scenario's steps decide its length");
    }
    return r;
}

std::string HelpText() {
    // The defaults and limits in this text (600, 60, 10000000, the seed range) are typed by hand,
    // so a change in GameOptions, kMaxFrameOption or the seed check has to be repeated here.
    return "Usage: mischief [options]\n"
           "  --headless        run without a window on a manual clock, as fast as the machine goes\n"
           "  --frames N        headless: frames to run before quitting (default 600, 0 = until the game quits;\n"
           "                    at most 10000000)\n"
           "  --data-dir DIR    where saved preferences and analytics files live; one running game per folder\n"
           "                    (default $XDG_DATA_HOME/mischief or ~/.local/share/mischief)\n"
           "  --trace FILE      write a JSON-lines trace of logs, scene loads, ad calls and analytics events;\n"
           "                    the file is started afresh (an existing one is replaced)\n"
           "  --fault N.K=V     an ad network's fault from the start, e.g. admob.noFill=true, max.reward=twice;\n"
           "  --fault N.S.K=V   or of one full-screen format or unit of it, by name or id, e.g.\n"
           "                    max.rewarded.noFill=true, admob.staticInterstitial.failToShow=true\n"
           "                    (keys: noFill, loadLatency, failToShow, closeEarly, reward, callbacksOffMainThread;\n"
           "                    the option may repeat)\n"
           "  --force-chain C=S,...  the ad sources requests of chain C (interstitial, rewarded, rewardOnClose)\n"
           "                    go through, in this order, e.g. rewarded=admobRewardedInterstitial (that source\n"
           "                    alone) or rewarded=admobRewarded,maxRewarded; C=default is the game's own; may repeat\n"
           "  --inspect FILE    write the ad inspector's JSON dump (units, requests, their sources, shows,\n"
           "                    rewards and context, the seed and the ad faults) at the run's end\n"
           "  --inspect-replay FILE  run again what made the dump FILE (its scenario or frames, scene, config\n"
           "                    folder, faults and seed), print the new dump and exit 1 when it differs\n"
           "  --config DIR      build and simulation settings folder (must hold build_settings.json and\n"
           "                    simulation.json; default $MISCHIEF_CONFIG_DIR, else ./config, else the\n"
           "                    installed or source tree's config/)\n"
           "  --scenario FILE   run a scenario file headless; exit 0 when every expectation holds, 1 otherwise\n"
           "  --watch           with --scenario: play the scenario in a window at real speed\n"
           "  --scene NAME      start in this scene instead of the splash (an unknown name lists the scenes)\n"
           "  --window-frames N windowed: close after N frames (0 = when the window is closed; at most 10000000)\n"
           "  --screenshot FILE windowed: save the last frame as a PNG\n"
           "  --record FILE     windowed: write the session as a scenario (clicks by name, keys, movement and look\n"
           "                    per frame, with the seed, a hash of the settings and the version) that replays\n"
           "                    headless with --scenario FILE; the window then runs on a steady 1/60 s clock\n"
           "  --seed N          the simulated services' seed (0..4294967295) instead of the simulation settings'\n"
           "                    or a scenario's\n"
           "  --state-hash-frames N  a \"state\" trace record (a hash of objects, transforms, preferences and\n"
           "                    time scale) every N frames (default 60; 0 = none)\n"
           "  --verbose         echo every log line, not only warnings and errors\n"
           "  --version         the version and the commit this build comes from\n"
           "  --help            this text\n"
           "Controls: W A S D or arrows walk, right mouse button + mouse look, Space jumps; G grab, L leave,\n"
           "  T throw, H hint, C climb, R ride the cat or get off, V revive, Enter answers the mission panel;\n"
           "  F1 developer overlay, F11 full screen. A game controller works too (left stick walks, A jumps).\n"
           "Ctrl+C, SIGTERM and SIGHUP end a run the way quitting does: preferences are saved first.\n";
}

}  // namespace app
