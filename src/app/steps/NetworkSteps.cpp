// {"network": "down" | "up"} or {"network": {"flapUpSeconds": 20, "flapDownSeconds": 8}}: the
// simulated link to the internet (sdk::NetworkSimulation), followed from now on.
// {"reachability": "none" | "carrier" | "wifi"}: what the device reports (also a key of "sim").
#include "app/steps/NetworkSteps.h"

#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedNetwork.h"

namespace app::steps {

using nlohmann::json;

namespace {

// Builds the steps that cut or flap the simulated link and that set the reachability the
// application reports; neither step changes the other's state. ReadLink parses a network value in
// both check and run, and only run hands the result to the simulator. Reachability names go
// through this one table for the check and the setter alike, so a name that passes the check is
// also found when it is set.
const std::map<std::string, engine::NetworkReachability>& Reachabilities() {
    static const std::map<std::string, engine::NetworkReachability> kinds{
        {"none", engine::NetworkReachability::NotReachable},
        {"carrier", engine::NetworkReachability::ReachableViaCarrierDataNetwork},
        {"wifi", engine::NetworkReachability::ReachableViaLocalAreaNetwork}};
    return kinds;
}

// The link the step asks for, or the problem.
std::string ReadLink(const json& step, sdk::NetworkSimulation& n) {
    const json& v = step["network"];
    if (v == json("down") || v == json("up")) {
        // Only `down` is written, so the other fields keep what the caller's object held; both
        // callers pass a fresh one.
        n.down = v == json("down");
        return "";
    }
    if (!v.is_object()) return "'network' takes \"up\", \"down\" or an object of down, flapUpSeconds, flapDownSeconds";
    return ReadValue(step, [&n](const engine::JsonReader& r) { sdk::ReadNetworkSimulation(r.Field("network"), n); });
}

}  // namespace

std::string CheckReachability(const json& v) {
    // The type test comes first because get<std::string>() throws on a value that is not text.
    return v.is_string() && Reachabilities().count(v.get<std::string>())
               ? ""
               : "'reachability' is one of none, carrier, wifi";
}

void SetReachability(const json& v) {
    // at() throws on a name outside the table, so the value must have passed CheckReachability.
    engine::Application::SetInternetReachability(Reachabilities().at(v.get<std::string>()));
}

ScenarioStepKind NetworkStep() {
    ScenarioStepKind k;
    k.name = "network";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        sdk::NetworkSimulation n;
        return ReadLink(step, n);
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) {
        sdk::NetworkSimulation n;
        std::string err = ReadLink(step, n);
        // A value that fails to read never reaches the simulator, so the link stays as it was.
        if (err.empty()) sdk::ServiceHub::Get().networkSimulator().Set(n, ctx.engine().unscaledTime());
        return err;
    };
    return k;
}

ScenarioStepKind ReachabilityStep() {
    ScenarioStepKind k;
    k.name = "reachability";
    k.check = [](const json& step, const ScenarioStepCheck&) { return CheckReachability(step["reachability"]); };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        SetReachability(step["reachability"]);
        return "";
    };
    return k;
}

}  // namespace app::steps
