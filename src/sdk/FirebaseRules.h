// What the analytics half of the remote-config service accepts: event names, parameter names and
// values, user properties. The service drops a call that breaks one of these rules (it logs a
// warning and the event never reaches the reports), so its simulator refuses the same calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/AnalyticsSink.h"

namespace sdk {

class FirebaseRules {
public:
    static constexpr std::size_t kMaxEventNameLength = 40;
    static constexpr std::size_t kMaxParameterNameLength = 40;
    static constexpr std::size_t kMaxParameters = 25;
    static constexpr std::size_t kMaxStringValueLength = 100;
    static constexpr std::size_t kMaxUserPropertyNameLength = 24;
    static constexpr std::size_t kMaxUserPropertyValueLength = 36;

    // The first rule the event breaks, in the words of the warning; empty when it is accepted.
    static std::string CheckEvent(std::string_view name, const AnalyticsParameters& parameters);
    static std::string CheckUserProperty(std::string_view name, std::string_view value);
};

// Characters of a UTF-8 text (a malformed byte counts as one).
std::size_t Utf8Length(std::string_view text);

}  // namespace sdk
