#include "sdk/GameAnalyticsRules.h"

#include <algorithm>
#include <array>

namespace sdk {

bool GameAnalyticsRules::IsAllowedChar(char c) {
    static constexpr std::string_view kOthers = " -_.()!?";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kOthers.find(c) != std::string_view::npos;
}

bool GameAnalyticsRules::IsAcceptedStatus(GAProgressionStatus status) {
    return status == GAProgressionStatus::Start || status == GAProgressionStatus::Complete ||
           status == GAProgressionStatus::Fail;
}

namespace {

bool AllAllowed(std::string_view s) { return std::all_of(s.begin(), s.end(), GameAnalyticsRules::IsAllowedChar); }

using Rule = std::string (*)(std::string_view text);

// Design event ids, in the order the SDK's validator checks them.
// Source: GameAnalytics documentation, "Event types: Design event" ("an event id of 1 to 5
// parts separated by ':'; each part 1 to 32 characters") and the validator of its Android/iOS
// SDKs (GAValidator: validateEventIdLength, validateEventIdCharacters, which allow
// [A-Za-z0-9 -_.()!?]).
constexpr std::array<Rule, 4> kEventIdRules{
    [](std::string_view id) -> std::string { return id.empty() ? "the event id is empty" : ""; },
    [](std::string_view id) -> std::string {
        const std::size_t parts = static_cast<std::size_t>(std::count(id.begin(), id.end(), ':')) + 1;
        return parts > GameAnalyticsRules::kMaxEventIdParts
                   ? "the event id has " + std::to_string(parts) + " parts (at most 5)"
                   : "";
    },
    [](std::string_view id) -> std::string {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = std::min(id.find(':', start), id.size());
            const std::size_t length = end - start;
            if (length == 0) return "a part of the event id is empty";
            if (length > GameAnalyticsRules::kMaxEventIdPartLength)
                return "a part of the event id is longer than 32 characters";
            if (end == id.size()) return "";
            start = end + 1;
        }
    },
    [](std::string_view id) -> std::string {
        for (char c : id)
            if (c != ':' && !GameAnalyticsRules::IsAllowedChar(c))
                return "the event id holds a character outside letters, digits, blank and -_.()!?";
        return "";
    },
};

}  // namespace

std::string GameAnalyticsRules::CheckDesignEvent(std::string_view eventId) {
    for (Rule rule : kEventIdRules)
        if (std::string why = rule(eventId); !why.empty()) return why;
    return {};
}

std::string GameAnalyticsRules::CheckProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
    // Source: GameAnalytics documentation, "Event types: Progression event" (status Start,
    // Complete or Fail; progression strings 1 to 64 characters) and GAValidator
    // (validateProgressionEvent: "progression status undefined" is refused).
    if (!IsAcceptedStatus(status))
        return "the progression status " + std::to_string(static_cast<int>(status)) + " is not Start, Complete or Fail";
    if (progression01.empty()) return "the first progression is empty";
    if (progression01.size() > kMaxProgressionLength) return "the first progression is longer than 64 characters";
    if (!AllAllowed(progression01))
        return "the first progression holds a character outside letters, digits, blank and -_.()!?";
    return {};
}

std::string GameAnalyticsRules::CheckAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName,
                                             std::string_view adPlacement) {
    // Source: GameAnalytics documentation, "Event types: Ad event" and GAValidator
    // (validateAdEvent): a defined action and ad type, an SDK name of 1 to 32 characters, a
    // placement of 1 to 64.
    const int a = static_cast<int>(action);
    const int t = static_cast<int>(adType);
    if (a <= static_cast<int>(GAAdAction::Undefined) || a > static_cast<int>(GAAdAction::Loaded))
        return "the ad action is undefined";
    if (t <= static_cast<int>(GAAdType::Undefined) || t > static_cast<int>(GAAdType::Banner))
        return "the ad type is undefined";
    if (adSdkName.empty() || adSdkName.size() > kMaxAdSdkNameLength)
        return "the ad SDK name is empty or longer than 32 characters";
    if (adPlacement.empty() || adPlacement.size() > kMaxAdPlacementLength)
        return "the ad placement is empty or longer than 64 characters";
    return {};
}

}  // namespace sdk
