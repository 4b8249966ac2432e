/*
 * Checks a replay against its recording, frame by frame. Read takes the recorded values from the
 * scenario, Begin applies the seed and warns of differing settings or builds, AfterFrame compares
 * one state hash per call, and End notes a run that was too short. They must be called in that
 * order, with AfterFrame exactly once a frame, because the frame count is the index into the
 * hashes.
 */
#include "app/ScenarioReplay.h"

#include "app/SessionRecorder.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"

namespace app {

using nlohmann::json;

bool ScenarioReplay::IsReplayKey(const std::string& key) {
    return key == "seed" || key == "settingsHash" || key == "version" || key == "stateHashes";
}

std::string ScenarioReplay::Read(const json& doc) {
    *this = ScenarioReplay();
    if (doc.contains("seed")) {
        const json& s = doc["seed"];
        // A signed integer is accepted too if it is not negative; fractions such as 1.5 are
        // refused even when they could be converted.
        if (!s.is_number_unsigned() && !(s.is_number_integer() && s.get<long long>() >= 0))
            return "'seed' takes a whole number from 0";
        seed_ = s.get<std::uint64_t>();
    }
    for (auto [key, out] : {std::pair{"settingsHash", &settingsHash_}, std::pair{"version", &version_}}) {
        if (!doc.contains(key)) continue;
        if (!doc[key].is_string()) return std::string("'") + key + "' takes a text";
        *out = doc[key].get<std::string>();
    }
    if (doc.contains("stateHashes")) {
        const json& list = doc["stateHashes"];
        if (!list.is_array()) return "'stateHashes' takes a list of hashes, one a frame";
        for (const json& h : list) {
            if (!h.is_string() || h.get<std::string>().size() != 16)
                return "'stateHashes' takes a list of hashes of sixteen hex digits";
            hashes_.push_back(h.get<std::string>());
        }
    }
    return "";
}

void ScenarioReplay::Begin(const std::optional<std::uint64_t>& seedOverride, const std::string& buildVersion) {
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    const std::optional<std::uint64_t> seed = seedOverride ? seedOverride : seed_;
    if (seedOverride && seed_ && *seed_ != *seedOverride)
        engine::Debug::LogWarning("Scenario: the seed " + std::to_string(*seedOverride) +
                                  " given wins over the scenario's " + std::to_string(*seed_));
    // Configure is called only when the seed really changes; build settings are passed through as
    // they are.
    if (seed && hub.simulation().seed != *seed) {
        sdk::SimulationSettings sim = hub.simulation();
        sim.seed = *seed;
        hub.Configure(hub.build(), sim);
    }
    if (!settingsHash_.empty()) {
        const std::string here = SettingsHash(sdk::DefaultConfigDir());
        if (here != settingsHash_)
            engine::Debug::LogWarning("Scenario: the settings (" + sdk::DefaultConfigDir().string() + ", hash " + here +
                                      ") differ from the recording's (hash " + settingsHash_ +
                                      "); the replay may depart from it");
    }
    // An empty version on either side means there is nothing to compare, so no warning is given.
    if (!version_.empty() && !buildVersion.empty() && version_ != buildVersion)
        engine::Debug::LogWarning("Scenario: recorded by the build " + version_ + ", replayed by " + buildVersion +
                                  "; the replay may depart from it");
}

std::string ScenarioReplay::AfterFrame(engine::Engine& e, const std::string& at) {
    ++frames_;
    // Frames past the end of the recording are not compared, so a longer replay is no departure.
    if (departed_ || frames_ > static_cast<long>(hashes_.size())) return "";
    const std::string have = engine::StateHashText(engine::StateHash(e));
    // frames_ was already raised, so the first frame is number 1 and compares with hashes_[0].
    const std::string& want = hashes_[static_cast<std::size_t>(frames_ - 1)];
    if (have == want) return "";
    departed_ = true;
    return "the replay departs from the recording at frame " + std::to_string(frames_) + ", in " + at +
           ": state hash " + have + ", recorded " + want;
}

std::string ScenarioReplay::End() const {
    // With 100 hashes and 80 frames run this gives a note. Without hashes the comparison is 0 >= 0
    // or more, so an ordinary scenario gets none.
    if (departed_ || frames_ >= static_cast<long>(hashes_.size())) return "";
    return "the replay ran " + std::to_string(frames_) + " frames; the recording holds " +
           std::to_string(hashes_.size());
}

}  // namespace app
