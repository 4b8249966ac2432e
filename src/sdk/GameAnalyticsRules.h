// What the second analytics service accepts: design event ids, progression events and ad events.
// Its SDKs validate every call on the device and drop the ones that fail (with a warning line),
// so its simulator refuses the same calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/GameAnalyticsSdk.h"

namespace sdk {

class GameAnalyticsRules {
public:
    static constexpr std::size_t kMaxEventIdParts = 5;
    static constexpr std::size_t kMaxEventIdPartLength = 32;
    static constexpr std::size_t kMaxProgressionLength = 64;
    static constexpr std::size_t kMaxAdSdkNameLength = 32;
    static constexpr std::size_t kMaxAdPlacementLength = 64;

    // Letters, digits, blank and -_.()!?: the characters of ids and progression strings.
    static bool IsAllowedChar(char c);
    static bool IsAcceptedStatus(GAProgressionStatus status);

    // The first rule the call breaks, in the words of the warning; empty when it is accepted.
    static std::string CheckDesignEvent(std::string_view eventId);
    static std::string CheckProgressionEvent(GAProgressionStatus status, std::string_view progression01);
    static std::string CheckAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName,
                                    std::string_view adPlacement);
};

}  // namespace sdk
