#include "app/steps/StepValues.h"

#include <cmath>
#include <sstream>

#include "app/ScenarioRunner.h"

namespace app::steps {

using nlohmann::json;

std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string Number(const json& v, const std::string& key, double lo, double hi, double& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
        return "'" + key + "' takes a number from " + Num(lo) + " to " + Num(hi);
    out = v.get<double>();
    return "";
}

std::string Whole(const json& v, const std::string& key, long long lo, long long hi, long long& out) {
    bool fits = v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                       : v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
    if (!fits) return "'" + key + "' takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = v.get<long long>();
    return "";
}

std::string Flag(const json& v, const std::string& key, bool& out) {
    if (!v.is_boolean()) return "'" + key + "' takes true or false";
    out = v.get<bool>();
    return "";
}

std::string Text(const json& v, const std::string& key, std::string& out) {
    if (!v.is_string()) return "'" + key + "' takes a text";
    out = v.get<std::string>();
    return "";
}

std::string FramesFor(const char* key, double seconds, double scale, double frameSeconds, long long& frames) {
    const double n = std::ceil(seconds / scale / frameSeconds - 1e-9);
    if (!(n <= static_cast<double>(kScenarioMaxStepFrames)))
        return std::string("'") + key + "' of " + Num(seconds) + " s at time scale " + Num(scale) + " takes " + Num(n) +
               " frames of " + Num(frameSeconds) + " s; a step runs at most " + std::to_string(kScenarioMaxStepFrames);
    frames = n > 0 ? static_cast<long long>(n) : 0;
    return "";
}

}  // namespace app::steps
