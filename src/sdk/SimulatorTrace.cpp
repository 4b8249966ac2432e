#include "sdk/SimulatorTrace.h"

#include "platform/core/Trace.h"

namespace sdk {

void SimulatorTrace::Faults(const std::string& sdk, const AdmobFaults& f) {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Write("sim", {{"sdk", sdk},
                                 {"change", "faults"},
                                 {"noFill", f.noFill},
                                 {"loadLatency", f.loadLatency},
                                 {"failToShow", f.failToShow},
                                 {"closeEarly", f.closeEarly},
                                 {"reward", f.reward},
                                 {"callbacksOffMainThread", f.callbacksOffMainThread}});
}

void SimulatorTrace::Format(const std::string& sdk, const std::string& format, const AdFormatSimulation& f) {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Write("sim", {{"sdk", sdk},
                                 {"change", "format"},
                                 {"format", format},
                                 {"fillRate", f.fillRate},
                                 {"loadLatency", f.loadLatency},
                                 {"showFailureRate", f.showFailureRate},
                                 {"revenueUsd", f.revenueUsd},
                                 {"rewardRate", f.rewardRate}});
}

}  // namespace sdk
