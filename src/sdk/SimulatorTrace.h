// What the simulated ad networks are told to do, in the run's trace as kind "sim", so a report
// can tell an injected fault from a bug: one record each time a network's faults or a format's
// outcomes change during the run (a scenario's `sim` step, a test), with the whole new setting.
// The settings a run starts with are in its settings files, not in the trace.
#pragma once

#include <string>

#include "sdk/ServiceSettings.h"

namespace sdk {

class SimulatorTrace {
public:
    // `sdk` is the simulator's name, "admob" or "max".
    static void Faults(const std::string& sdk, const AdmobFaults& f);
    static void Format(const std::string& sdk, const std::string& format, const AdFormatSimulation& f);
};

}  // namespace sdk
