// The ad inspector: every configured ad unit of both networks with its state, and every
// full-screen request with the sources tried for it, its show and reward lifecycle and the
// context it was made in, built from the run's "ad" trace records. One is installed for a run
// (--inspect FILE, or a test); its model is written as versioned JSON (Dump) at the run's end or
// from a scenario's "inspect" step.
//
// The trace's writers call it on the main thread; it keeps no game state of its own beyond the
// records it has read, and asks the service hub only for the consent status a request was made
// under.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace sdk {
struct BuildSettings;
struct SimulationSettings;
}  // namespace sdk

namespace app {

// Version of the dump's layout; a reader refuses others.
inline constexpr int kAdInspectorDumpVersion = 3;

// Expired: loaded, and held past the validity its network gives a loaded ad of its format
// (validitySeconds of the simulation settings): shown now it would still play, unpaid.
enum class AdUnitState { Idle, Loading, Ready, Showing, WaitingToRetry, Expired };
const char* AdUnitStateName(AdUnitState s);

struct InspectedUnit {
    std::string network, format, unit;
    std::string sdkFormat;  // the network's format its ads load as ("interstitial" for staticInterstitial)
    AdUnitState state = AdUnitState::Idle;
    double retryAt = 0;        // game time of the next load while waiting to retry
    double loadedAt = 0;       // game time the loaded ad came
    double expiresRt = -1;     // real time the loaded ad's validity ends; below 0: none loaded
    double loadStartedRt = 0;  // real time of the last load
    double loadLatency = -1;   // real seconds the last fill took; below 0: none yet
    int loads = 0, fills = 0, shows = 0;

    // The state at real time `realNow`: a ready ad past its validity is expired.
    AdUnitState StateAt(double realNow) const;
};

// One moment of a request's life: a source's show, the open, a reward, its close, a failure.
struct InspectedEvent {
    std::string event, network, format, note;
    double t = 0, rt = 0;        // when it reached the main thread
    bool offMainThread = false;  // the network raised it on its own thread
    double hopMs = 0;            // then: real milliseconds until the main thread ran it
};

struct InspectedAttempt {
    int order = 0;
    std::string network, format, outcome, skipped;
    double latency = -1, nextRetry = -1;  // below 0: not reported
    double t = 0;
};

struct InspectedRequest {
    int id = 0;
    std::string format, placement, cause;
    double t = 0, rt = 0;
    std::string consent;         // the first network's consent status when it was made
    bool beforeConsent = false;  // it went out while consent was not settled
    nlohmann::json faults;       // the simulators' faults when it was made
    // The faults of single formats and units over those, when it was made: network, "format" or
    // "unit" (and "unitName"), and the keys they set.
    nlohmann::json scopedFaults = nlohmann::json::array();
    // The chains of sources forced when it was made (AdForcedChains): {"rewarded": [...]}.
    nlohmann::json forcedChains = nlohmann::json::object();
    // The remote switches that could refuse it: key, value in force, where it came from
    // ("inAppDefault", "activated", "none" before the defaults were registered), "ageSeconds"
    // since it came into force, "fetchedAgeSeconds" since the fetch an activated value came in,
    // and "pending": a fetched value not yet activated that would change it (real seconds).
    nlohmann::json switches = nlohmann::json::array();
    std::vector<InspectedAttempt> attempts;
    std::vector<InspectedEvent> lifecycle;
    int rewardsDelivered = 0;  // reward callbacks of the network
    int rewardsIgnored = 0;    // of those, refused (again, after close)
    int rewardsGranted = 0;    // rewards the game paid
    std::string outcome, reason;
    std::vector<std::string> flags;  // what a tester should look at, in words
};

class AdInspector final : public engine::TraceSink {
public:
    // Every unit of both networks' build settings, idle.
    AdInspector(const sdk::BuildSettings& build, const sdk::SimulationSettings& simulation);

    // Adds a new inspector as a trace sink and makes it Active() until Uninstall.
    static std::shared_ptr<AdInspector> Install(const sdk::BuildSettings& build, const sdk::SimulationSettings& sim);
    static void Uninstall();
    // The installed inspector, or nullptr.
    static AdInspector* Active();

    void Write(const engine::TraceRecord& r) override;

    const std::vector<InspectedUnit>& units() const { return units_; }
    const std::vector<InspectedRequest>& requests() const { return requests_; }
    // The options that made the run, kept in the dump so the run can start again from it.
    void SetRun(nlohmann::json run) { run_ = std::move(run); }
    // The run has ended: from now on Dump() answers what it was at this moment (the simulators
    // whose faults it holds go with the engine).
    void Finish() { final_ = Dump(); }
    // The model as versioned JSON: seed, the simulators' versions, settings and faults (the
    // networks', then their formats' and units'), the forced chains, the run, units, requests.
    nlohmann::json Dump() const;
    // Writes Dump() to `path`; false with an error log line naming the file when it cannot.
    bool WriteFile(const std::string& path) const;

private:
    InspectedUnit* Unit(const std::string& network, const std::string& format);
    // Real seconds a loaded ad of the unit stays valid, as its simulator is set now.
    double Validity(const InspectedUnit& u) const;
    InspectedRequest* Request(const engine::TraceRecord& r);
    void OnAd(const engine::TraceRecord& r);
    void OnRequest(const engine::TraceRecord& r, const std::string& format, const std::string& placement);
    void OnLifecycle(InspectedRequest& q, const engine::TraceRecord& r, const std::string& event);

    std::vector<InspectedUnit> units_;
    std::vector<InspectedRequest> requests_;
    nlohmann::json settings_;
    nlohmann::json run_;
    nlohmann::json final_;  // set by Finish
    std::uint64_t seed_ = 0;
};

}  // namespace app
