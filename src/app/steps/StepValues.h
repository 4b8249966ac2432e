// Reading the values of a scenario step: each check returns an error text naming the key,
// empty when the value is good, and stores the value in `out`.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace app::steps {

std::string Num(double v);  // a number as a message shows it
std::string Number(const nlohmann::json& v, const std::string& key, double lo, double hi, double& out);
std::string Whole(const nlohmann::json& v, const std::string& key, long long lo, long long hi, long long& out);
std::string Flag(const nlohmann::json& v, const std::string& key, bool& out);
std::string Text(const nlohmann::json& v, const std::string& key, std::string& out);

// Frames of `frameSeconds` that `seconds` take at time scale `scale`; refused when the count
// passes kScenarioMaxStepFrames.
std::string FramesFor(const char* key, double seconds, double scale, double frameSeconds, long long& frames);

}  // namespace app::steps
