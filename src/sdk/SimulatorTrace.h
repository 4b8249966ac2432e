// What the simulated ad networks are told to do, in the run's trace as kind "sim", so a report
// can tell an injected fault from a bug: one record each time a network's faults or a format's
// outcomes change during the run (a scenario's `sim` step, a test), with the whole new setting.
// A format's or a unit's faults (AdFaultScopes) are a record of the keys they set, "name" being
// the format or the unit id. The settings a run starts with are in its settings files, not in the trace.
#pragma once

#include <string>

#include "sdk/ServiceSettings.h"

namespace sdk {

struct AdFaultOverrides;

class SimulatorTrace {
public:
    // `sdk` is the simulator's name, "admob" or "max".
    static void Faults(const std::string& sdk, const AdmobFaults& f);
    // `change` is "formatFaults" or "unitFaults".
    static void ScopedFaults(const std::string& sdk, const char* change, const std::string& name,
                             const AdFaultOverrides& o);
    static void Format(const std::string& sdk, const std::string& format, const AdFormatSimulation& f);
};

}  // namespace sdk
