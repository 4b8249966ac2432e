#include "app/AdKnobs.h"

#include <nlohmann/json.hpp>

#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"

namespace app {

namespace {

// The one-key fault object of `key` and `value`, as sdk::ReadAdmobFaults reads it.
std::string FaultText(const std::string& key, const std::string& value) {
    nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    if (v.is_discarded()) v = value;
    return nlohmann::json{{key, v}}.dump();
}

}  // namespace

std::string ParseAdFault(const std::string& text, std::string& network, std::string& key, std::string& value) {
    const auto dot = text.find('.');
    const auto eq = text.find('=');
    if (dot == std::string::npos || eq == std::string::npos || eq < dot)
        return "'" + text + "' is not network.fault=value (e.g. admob.noFill=true)";
    network = text.substr(0, dot);
    key = text.substr(dot + 1, eq - dot - 1);
    value = text.substr(eq + 1);
    if (network != "admob" && network != "max") return "'" + text + "': the networks are admob and max";
    sdk::AdmobFaults probe;
    if (std::string err = sdk::ReadAdmobFaults(FaultText(key, value), probe); !err.empty())
        return "'" + text + "': " + err;
    return "";
}

std::string SetAdFault(const std::string& network, const std::string& key, const std::string& value) {
    if (network != "admob" && network != "max") return "'" + network + "': the networks are admob and max";
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    sdk::AdmobFaults f = network == "admob" ? hub.admobSimulator().faults() : hub.maxSimulator().faults();
    if (std::string err = sdk::ReadAdmobFaults(FaultText(key, value), f); !err.empty())
        return "'" + network + "." + key + "': " + err;
    if (network == "admob")
        hub.admobSimulator().SetFaults(f);
    else
        hub.maxSimulator().SetFaults(f);
    return "";
}

}  // namespace app
