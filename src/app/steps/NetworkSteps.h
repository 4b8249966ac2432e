// The device's reachability as scenario steps set it, shared by "reachability" and "sim".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace app::steps {

// The problem with a reachability value ("none", "carrier", "wifi"), empty when it is good.
std::string CheckReachability(const nlohmann::json& v);
// Sets a checked value.
void SetReachability(const nlohmann::json& v);

}  // namespace app::steps
