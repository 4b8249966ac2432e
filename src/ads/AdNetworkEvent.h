// One full-screen ad event of either network, in one shape: the network adapters turn their SDK's
// callbacks into these, and the managers hear nothing else. A failure keeps the network's own text
// of its error, as the managers' log lines and traces write it, beside its reason from the one list.
#pragma once

#include <string>

#include "ads/AdRequests.h"

namespace BrimCode::AdsManager {

enum class AdEventKind { Loaded, LoadFailed, Opened, ShowFailed, Reward, Closed, Paid };

struct AdNetworkEvent {
    AdEventKind kind = AdEventKind::Loaded;
    std::string unit;                     // the ad unit the network named
    AdReason reason = AdReason::Watched;  // LoadFailed and ShowFailed
    std::string error;                    // LoadFailed and ShowFailed: the network's own text
    std::string servedBy;                 // Opened, Closed, Paid: the network that served the ad
    std::string placement;                // Opened, Closed, Paid
    // Paid: the impression's value and how the network names its unit and format.
    double revenue = 0;
    std::string currency;
    std::string adUnitName;
    std::string adFormat;
};

}  // namespace BrimCode::AdsManager
