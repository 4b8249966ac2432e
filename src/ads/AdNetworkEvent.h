// One full-screen ad event of either network, in one shape: the network adapters turn their SDK's
// callbacks into these, and the managers hear nothing else. A failure keeps the network's own text
// of its error, as the managers' log lines and traces write it, beside its reason from the one list.
#pragma once

#include <cstdint>
#include <string>

#include "ads/AdRequests.h"

namespace BrimCode::AdsManager {

// Impression and Clicked are the first network's own reports, Collapsed and Expanded the
// mediation network's banner's.
enum class AdEventKind {
    Loaded,
    LoadFailed,
    Opened,
    ShowFailed,
    Reward,
    Closed,
    Paid,
    Impression,
    Clicked,
    Collapsed,
    Expanded
};

struct AdNetworkEvent {
    AdEventKind kind = AdEventKind::Loaded;
    std::string unit;                     // the ad unit the network named
    AdReason reason = AdReason::Watched;  // LoadFailed and ShowFailed
    std::string error;                    // LoadFailed and ShowFailed: the network's own text
    int errorCode = 0;                    // ShowFailed: the first network's own code
    std::string servedBy;                 // Opened, Closed, Paid: the network that served the ad
    std::string placement;                // Opened, Closed, Paid
    // Paid: the impression's value and how the network names its unit and format.
    double revenue = 0;
    std::string currency;
    std::string adUnitName;
    std::string adFormat;
    std::int64_t valueMicros = 0;  // the first network's value, in micros of the currency
    // Reward: what the viewer earned.
    std::string rewardType;
    double rewardAmount = 0;
    // Loaded: the network's description of the response that brought the ad (the first network).
    std::string response;
};

}  // namespace BrimCode::AdsManager
