#include "sdk/Firebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

namespace sdk {

using namespace engine;

namespace {
// Indexed by the enum's value, so order and spelling must match DependencyStatus; parsing compares
// these names exactly.
const char* const kStatusNames[] = {"Available",           "UnavailableDisabled",   "UnavailableInvalid",
                                    "UnavilableMissing",   "UnavailablePermission", "UnavailableUpdaterequired",
                                    "UnavailableUpdating", "UnavailableOther"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

const char* ToString(DependencyStatus s) {
    auto i = static_cast<int>(s);
    return (i >= 0 && i < 8) ? kStatusNames[i] : "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name) {
    for (int i = 0; i < 8; ++i)
        if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

std::optional<bool> ConfigValue::ToBool(const std::string& text) {
    std::string t = Lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "y" || t == "on") return true;
    // Empty text counts as a valid false, whereas "2" gives nullopt.
    if (t == "false" || t == "0" || t == "no" || t == "n" || t == "off" || t.empty()) return false;
    return std::nullopt;
}

std::optional<double> ConfigValue::ToDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double d = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, d);
    // The whole text must be used up, so "1.5x" is refused; "inf" and "nan" parse but fail the
    // finite check.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) return std::nullopt;
    return d;
}

bool ConfigValue::BooleanValue() const { return ToBool(text_).value_or(false); }
double ConfigValue::DoubleValue() const { return ToDouble(text_).value_or(0.0); }
std::int64_t ConfigValue::LongValue() const {
    double d = DoubleValue();
    // Converting a double outside the 64-bit range is undefined, so values near the limits read as
    // 0. Others lose their fraction: "12.9" gives 12.
    if (d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);
}

std::string FormatUtc(double unixSeconds) {
    // Outside years 1970..9999 (or NaN) the conversion to time_t and the calendar are undefined:
    // such a time is shown as the nearest end of that span.
    if (!(unixSeconds >= 0)) unixSeconds = 0;
    // This is 9999-12-31 23:59:59 UTC, the last second with a four-digit year.
    if (unixSeconds > 253402300799.0) unixSeconds = 253402300799.0;
    std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%SZ", &tm);
    return buf;
}

}  // namespace sdk
