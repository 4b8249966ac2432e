// The chain of ad sources a full-screen request goes through: each source answers whether it is
// ready for the request, the first ready one shows its ad, and every source passed over on the
// way is recorded as the request's attempt with its answer (nothing loaded, refused by a switch
// and why). What a shown ad does later (shown, rewarded, closed, failed to show) its source reports
// through the facade's links (AdLinks::Outcome, AdLinks::RewardEarned).
//
// The orders are plain data. AdChainOrders::Default() holds the framework's: the interstitial
// request tries the mediation interstitial, the first network's interstitial and its static
// interstitial; the rewarded request the mediation rewarded ad, the first network's rewarded video
// and rewarded interstitial, and last an interstitial whose close pays the reward; that
// interstitial chain starts with the immediate grant when the switches refuse interstitials.
//
// The seam for tests and tools (the ad inspector's forced chains): SetOrders replaces the orders
// and SetSource puts a source of their own in place of a kind's, both for the rest of the run
// (per-run state, so the next run starts from the defaults again); Reset brings the defaults back.
// A kind's own sources are the network managers' (MaxAdsManager::ChainSource), found through
// the lookup each run is given. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdRequests.h"

namespace BrimCode::AdsManager {

enum class AdSourceKind {
    MaxInterstitial,
    AdmobInterstitial,
    AdmobStaticInterstitial,
    MaxRewarded,
    AdmobRewarded,
    AdmobRewardedInterstitial,
    InterstitialOnClose,  // an interstitial shown in place of the rewarded ad, paying on its close
    GrantWithoutAd,       // the reward paid at once: the switches refuse the interstitial
};
// A kind's name ("maxRewarded", "admobInterstitial", ...), and back (nothing for an unknown name).
const char* SourceKindName(AdSourceKind kind);
std::optional<AdSourceKind> SourceKindFromName(const std::string& name);
inline constexpr AdSourceKind kAllSourceKinds[] = {
    AdSourceKind::MaxInterstitial,     AdSourceKind::AdmobInterstitial, AdSourceKind::AdmobStaticInterstitial,
    AdSourceKind::MaxRewarded,         AdSourceKind::AdmobRewarded,     AdSourceKind::AdmobRewardedInterstitial,
    AdSourceKind::InterstitialOnClose, AdSourceKind::GrantWithoutAd};

// Which of the two interstitial show operations a source serves: the game's interstitial request
// (MaxAdsManager::ShowInterstitial()) or an interstitial shown for a reward or not
// (ShowInterstitial(bool)). Their placement names differ.
enum class AdShowCall { GameInterstitial, InterstitialFor };

// A source's answer to "are you ready for this request?".
struct AdReadiness {
    bool ready = false;
    AdOutcome outcome = AdOutcome::NoFill;  // not ready: the attempt's answer
    const char* skipped = nullptr;          // not ready: why it was not tried (a switch, ...)
    bool recorded = true;                   // not ready: false when it is no attempt of the request

    static AdReadiness Ready() { return {true, AdOutcome::Shown, nullptr, true}; }
    static AdReadiness NoFill() { return {}; }
    static AdReadiness Refused(const char* why) { return {false, AdOutcome::Refused, why, true}; }
    // Passed over without an attempt record (not part of this build's chain).
    static AdReadiness Passed() { return {false, AdOutcome::NoFill, nullptr, false}; }
};

struct AdSource {
    const char* network = "";
    const char* format = "";
    std::function<AdReadiness(const AdRequestValue&)> ready;
    std::function<void(const AdRequestPtr&, AdShowCall)> show;
};

struct AdChainOrders {
    std::vector<AdSourceKind> interstitial;
    std::vector<AdSourceKind> rewarded;
    std::vector<AdSourceKind> rewardOnClose;  // the interstitial shown for a reward (or not)
    static AdChainOrders Default();
};

class AdChain {
public:
    using Lookup = AdSource (*)(AdSourceKind);

    static const AdChainOrders& Orders();
    static void SetOrders(AdChainOrders orders);
    static void SetSource(AdSourceKind kind, AdSource source);
    static void Reset();

    // Asks the sources of `order` in turn and shows the first ready one; returns its kind, or
    // nothing when none was ready (each then recorded as an attempt of `request`).
    static std::optional<AdSourceKind> Run(const std::vector<AdSourceKind>& order, const AdRequestPtr& request,
                                           AdShowCall call, Lookup lookup);
};

}  // namespace BrimCode::AdsManager
