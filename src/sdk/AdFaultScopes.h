// Faults of one ad format or one ad unit of a simulated network, over the network's own
// (AdmobFaults): a key set for a unit wins over its format's, a format's over the network's, and
// a key left unset is the level above's. Both simulators keep one table each and look it up at
// every full-screen load and show, so a change acts on the next request without a restart.
// Each change is a trace record of kind "sim" ("change": "formatFaults" or "unitFaults").
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/ServiceSettings.h"

namespace engine {
class JsonReader;
}

namespace sdk {

struct AdFaultOverrides {
    std::optional<bool> noFill;
    std::optional<double> loadLatency;  // seconds of real time, -1..300; below 0: the format's own
    std::optional<bool> failToShow;
    std::optional<bool> closeEarly;
    std::optional<std::string> reward;  // "once", "twice", "never", "afterClose"
    std::optional<bool> callbacksOffMainThread;

    bool empty() const;
    // `f` with the keys set here in its place.
    AdmobFaults Over(AdmobFaults f) const;
};

// The fault keys `r` (an object) holds, over `o`: a value sets its key, null clears it (back to
// the level above). Any other key, or a value of the wrong kind, is a problem of the reader;
// all or nothing.
bool ReadAdFaultOverrides(const engine::JsonReader& r, AdFaultOverrides& o);

class AdFaultScopes {
public:
    enum class Level { Format, Unit };

    // `sdk` names the network in the trace ("admob", "max").
    explicit AdFaultScopes(std::string sdk) : sdk_(std::move(sdk)) {}

    // Any thread.
    AdFaultOverrides Get(Level level, const std::string& name) const;
    // Empty overrides remove the entry.
    void Set(Level level, const std::string& name, const AdFaultOverrides& o);
    std::map<std::string, AdFaultOverrides> All(Level level) const;
    // What a load or show of `format` ("rewarded", ...) on `unitId` follows.
    AdmobFaults For(const AdmobFaults& network, const std::string& format, const std::string& unitId) const;

private:
    std::string sdk_;
    mutable std::mutex m_;
    std::map<std::string, AdFaultOverrides> formats_;  // by the network's format name
    std::map<std::string, AdFaultOverrides> units_;    // by unit id
};

}  // namespace sdk
