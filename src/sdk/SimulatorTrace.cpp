/*
 * Flattens simulator settings into trace records of one kind, told apart by their "change" field.
 * The functions share no state: each returns at once while tracing is off, so a change made then
 * leaves no record, and otherwise writes exactly one.
 */
#include "sdk/SimulatorTrace.h"

#include "platform/core/Trace.h"
#include "sdk/AdFaultScopes.h"

namespace sdk {

void SimulatorTrace::Faults(const std::string& sdk, const AdmobFaults& f) {
    if (!engine::Trace::Enabled()) return;
    // All six keys are written, even those at their defaults, so a record can be read without the
    // earlier ones.
    engine::Trace::Write("sim", {{"sdk", sdk},
                                 {"change", "faults"},
                                 {"noFill", f.noFill},
                                 {"loadLatency", f.loadLatency},
                                 {"failToShow", f.failToShow},
                                 {"closeEarly", f.closeEarly},
                                 {"reward", f.reward},
                                 {"callbacksOffMainThread", f.callbacksOffMainThread}});
}

void SimulatorTrace::ScopedFaults(const std::string& sdk, const char* change, const std::string& name,
                                  const AdFaultOverrides& o) {
    if (!engine::Trace::Enabled()) return;
    engine::TraceFields fields{{"sdk", sdk}, {"change", change}, {"name", name}};
    // Each test asks whether an override is present, not what it holds, so an explicit false or
    // zero is still recorded. With only noFill set, to false, the record is sdk, change, name and
    // noFill=false; a missing key means not overridden.
    if (o.noFill) fields.emplace_back("noFill", *o.noFill);
    if (o.loadLatency) fields.emplace_back("loadLatency", *o.loadLatency);
    if (o.failToShow) fields.emplace_back("failToShow", *o.failToShow);
    if (o.closeEarly) fields.emplace_back("closeEarly", *o.closeEarly);
    if (o.reward) fields.emplace_back("reward", *o.reward);
    if (o.callbacksOffMainThread) fields.emplace_back("callbacksOffMainThread", *o.callbacksOffMainThread);
    engine::Trace::Write("sim", std::move(fields));
}

void SimulatorTrace::Format(const std::string& sdk, const std::string& format, const AdFormatSimulation& f) {
    if (!engine::Trace::Enabled()) return;
    // "loadLatency" also appears in fault records, so readers must check "change" first.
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
