/*
 * Writes the options that shaped a run as JSON and reads them back from an inspector dump to start
 * that run again. The values read go through the same limits and parsers as the command line's,
 * since a dump is a file that may have been edited.
 */
#include "app/InspectReplay.h"

#include <fstream>

#include "app/AdForcedChains.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"

namespace app {

using nlohmann::json;

// The key names must match those ReadInspectReplay looks up. The seed is not among them: it is
// read from the dump's top level.
json RunOfOptions(const GameOptions& o) {
    return {{"scenario", o.scenario.string()}, {"frames", o.frames}, {"scene", o.startScene},
            {"config", o.configDir.string()},  {"faults", o.faults}, {"forcedChains", o.forcedChains}};
}

std::string ReadInspectReplay(const std::filesystem::path& file, GameOptions& o, json& dump) {
    const std::string name = "--inspect-replay: " + file.string();
    std::ifstream in(file);
    if (!in) return name + ": cannot read the file";
    // With exceptions turned off, malformed text gives a discarded value, tested next.
    dump = json::parse(in, nullptr, false);
    if (dump.is_discarded() || !dump.is_object()) return name + ": not a JSON object";
    if (dump.value("version", 0) != kAdInspectorDumpVersion)
        return name + ": not an ad inspector dump of version " + std::to_string(kAdInspectorDumpVersion);
    const json* run = dump.contains("run") ? &dump["run"] : nullptr;
    // A missing seed becomes null through operator[] and fails this test, as a negative or
    // fractional one does.
    if (!run || !run->is_object() || !dump["seed"].is_number_unsigned())
        return name + ": the dump has no run or seed to start again";
    // A missing key or wrong type throws. Fields read before that are already overwritten, so the
    // options must not be used after a problem.
    try {
        o.scenario = run->at("scenario").get<std::string>();
        o.frames = run->at("frames").get<long>();
        o.startScene = run->at("scene").get<std::string>();
        o.configDir = run->at("config").get<std::string>();
        o.faults = run->at("faults").get<std::vector<std::string>>();
        o.forcedChains = run->at("forcedChains").get<std::vector<std::string>>();
    } catch (const json::exception& e) {
        return name + ": its run is not as a dump writes it (" + e.what() + ")";
    }
    if (o.frames < 0 || o.frames > kMaxFrameOption) return name + ": its frame count is out of range";
    for (const std::string& f : o.faults) {
        AdFaultKnob knob;
        if (std::string err = ParseAdFault(f, knob); !err.empty()) return name + ": " + err;
    }
    for (const std::string& c : o.forcedChains) {
        ForcedChain chain;
        if (std::string err = ParseForcedChain(c, chain); !err.empty()) return name + ": " + err;
    }
    // Compared as 64 bits before narrowing: 4294967296 would otherwise turn into seed 0.
    if (dump["seed"].get<std::uint64_t>() > 4294967295u) return name + ": its seed is out of range";
    o.seed = static_cast<std::uint32_t>(dump["seed"].get<std::uint64_t>());
    o.headless = true;
    return "";
}

}  // namespace app
