#include "sdk/FirebaseRules.h"

#include <algorithm>
#include <array>

namespace sdk {

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Prefixes reserved for the service's own events, parameters and user properties.
// Source: Firebase documentation, "Log events" (Google Analytics for Firebase), and the
// FirebaseAnalytics.logEvent / setUserProperty reference: 'The "firebase_", "google_", and
// "ga_" prefixes are reserved and should not be used.'
constexpr std::array<std::string_view, 3> kReservedPrefixes{"firebase_", "google_", "ga_"};

// Names of the events the service collects by itself.
// Source: Firebase documentation, FirebaseAnalytics.Event reference ("reserved event names"),
// and the help page "Automatically collected events".
constexpr std::array<std::string_view, 33> kReservedEventNames{
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_uninstall",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "firebase_campaign",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

// User properties the service sets by itself.
// Source: Firebase documentation, "Set user properties" and the FirebaseAnalytics.UserProperty
// reference.
constexpr std::array<std::string_view, 3> kReservedUserProperties{"first_open_time", "last_deep_link_referrer",
                                                                  "user_id"};

bool HasReservedPrefix(std::string_view name) {
    return std::any_of(kReservedPrefixes.begin(), kReservedPrefixes.end(),
                       [name](std::string_view p) { return name.substr(0, p.size()) == p; });
}

// One rule of a name: the words of the warning when the name breaks it, else nothing.
using NameRule = std::string (*)(std::string_view name, std::size_t maxLength);

// The name rules, shared by events, parameters and user properties (each with its length), in
// the order the service checks them.
// Source: Firebase documentation, "Log events": 'Event names can be up to 40 characters long,
// may only contain alphanumeric characters and underscores ("_"), and must start with an
// alphabetic character', and the reserved prefixes above; the same for parameter names (40) and
// user property names (24, "Set user properties").
constexpr std::array<NameRule, 5> kNameRules{
    [](std::string_view n, std::size_t) -> std::string { return n.empty() ? "the name is empty" : ""; },
    [](std::string_view n, std::size_t max) -> std::string {
        return Utf8Length(n) > max ? "the name is longer than " + std::to_string(max) + " characters" : "";
    },
    [](std::string_view n, std::size_t) -> std::string {
        return IsLetter(n[0]) ? "" : "the name does not start with a letter";
    },
    [](std::string_view n, std::size_t) -> std::string {
        return std::all_of(n.begin(), n.end(), IsNameChar)
                   ? ""
                   : "the name holds a character other than a letter, digit or underscore";
    },
    [](std::string_view n, std::size_t) -> std::string {
        return HasReservedPrefix(n) ? "the name starts with a reserved prefix (firebase_, google_, ga_)" : "";
    },
};

std::string CheckName(std::string_view name, std::size_t maxLength) {
    for (NameRule rule : kNameRules)
        if (std::string why = rule(name, maxLength); !why.empty()) return why;
    return {};
}

}  // namespace

std::string FirebaseRules::CheckEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (std::string why = CheckName(name, kMaxEventNameLength); !why.empty()) return why;
    if (std::find(kReservedEventNames.begin(), kReservedEventNames.end(), name) != kReservedEventNames.end())
        return "the name is reserved for an event the service collects itself";
    // Source: Firebase documentation, "Log events": "You can log up to 25 parameters with each
    // event"; parameter values "can be up to 100 characters long".
    if (parameters.size() > kMaxParameters)
        return "more than " + std::to_string(kMaxParameters) + " parameters (" + std::to_string(parameters.size()) +
               ")";
    for (const AnalyticsParameter& p : parameters) {
        if (std::string why = CheckName(p.name, kMaxParameterNameLength); !why.empty())
            return "parameter \"" + p.name + "\": " + why;
        if (auto* s = std::get_if<std::string>(&p.value); s && Utf8Length(*s) > kMaxStringValueLength)
            return "parameter \"" + p.name + "\": the value is longer than " + std::to_string(kMaxStringValueLength) +
                   " characters";
    }
    return {};
}

std::string FirebaseRules::CheckUserProperty(std::string_view name, std::string_view value) {
    if (std::string why = CheckName(name, kMaxUserPropertyNameLength); !why.empty()) return why;
    if (std::find(kReservedUserProperties.begin(), kReservedUserProperties.end(), name) !=
        kReservedUserProperties.end())
        return "the name is reserved for a property the service sets itself";
    // Source: Firebase documentation, "Set user properties": values "can be up to 36 characters
    // long".
    if (Utf8Length(value) > kMaxUserPropertyValueLength)
        return "the value is longer than " + std::to_string(kMaxUserPropertyValueLength) + " characters";
    return {};
}

}  // namespace sdk
