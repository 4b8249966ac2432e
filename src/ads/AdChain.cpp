/*
 * Offers one ad request to a list of sources in order and shows the first that reports itself
 * ready. Run takes each kind's source from the overrides, or else from the caller's lookup, then
 * either shows it and returns its kind or moves on. The orders and overrides share one per-run
 * state, which the setters change and Reset empties.
 */
#include "ads/AdChain.h"

#include <map>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

using namespace engine;

namespace {

struct ChainState {
    // Empty until first read or set, which keeps "not chosen yet" apart from orders deliberately
    // set to empty lists.
    std::optional<AdChainOrders> orders;
    std::map<AdSourceKind, AdSource> sources;  // put in place of a kind's own
};

ChainState& State() { return PerRun<ChainState>(); }

}  // namespace

const char* SourceKindName(AdSourceKind kind) {
    switch (kind) {
        case AdSourceKind::MaxInterstitial:
            return "maxInterstitial";
        case AdSourceKind::AdmobInterstitial:
            return "admobInterstitial";
        case AdSourceKind::AdmobStaticInterstitial:
            return "admobStaticInterstitial";
        case AdSourceKind::MaxRewarded:
            return "maxRewarded";
        case AdSourceKind::AdmobRewarded:
            return "admobRewarded";
        case AdSourceKind::AdmobRewardedInterstitial:
            return "admobRewardedInterstitial";
        case AdSourceKind::InterstitialOnClose:
            return "interstitialOnClose";
        case AdSourceKind::GrantWithoutAd:
            return "grantWithoutAd";
    }
    return "unknown";
}

// Compares against SourceKindName, so both directions share one spelling. The match is exact, case
// included.
std::optional<AdSourceKind> SourceKindFromName(const std::string& name) {
    for (AdSourceKind kind : kAllSourceKinds)
        if (name == SourceKindName(kind)) return kind;
    return std::nullopt;
}

AdChainOrders AdChainOrders::Default() {
    using K = AdSourceKind;
    AdChainOrders o;
    o.interstitial = {K::MaxInterstitial, K::AdmobInterstitial, K::AdmobStaticInterstitial};
    o.rewarded = {K::MaxRewarded, K::AdmobRewarded, K::AdmobRewardedInterstitial, K::InterstitialOnClose};
    o.rewardOnClose = {K::GrantWithoutAd, K::MaxInterstitial, K::AdmobInterstitial, K::AdmobStaticInterstitial};
    return o;
}

// The reference points into the shared state: a later SetOrders changes what it shows, and Reset
// ends its life.
const AdChainOrders& AdChain::Orders() {
    ChainState& s = State();
    if (!s.orders) s.orders = AdChainOrders::Default();
    return *s.orders;
}

void AdChain::SetOrders(AdChainOrders orders) { State().orders = std::move(orders); }

void AdChain::SetSource(AdSourceKind kind, AdSource source) { State().sources[kind] = std::move(source); }

void AdChain::Reset() { State() = ChainState{}; }

std::optional<AdSourceKind> AdChain::Run(const std::vector<AdSourceKind>& order, const AdRequestPtr& request,
                                         AdShowCall call, Lookup lookup) {
    // A copy: a source's show may replace the orders (a tool reacting to it) while this runs.
    const std::vector<AdSourceKind> kinds = order;
    for (AdSourceKind kind : kinds) {
        const auto forced = State().sources.find(kind);
        // Copied, so a source that replaces or clears the overrides while it runs does not destroy
        // itself mid-call.
        const AdSource source = forced != State().sources.end() ? forced->second : lookup(kind);
        // An override lacking either function is passed over too; the lookup is not tried in its
        // place.
        if (!source.ready || !source.show) {
            Debug::LogError(std::string("AdChain: no source for ") + SourceKindName(kind) + "; passed over");
            continue;
        }
        const AdReadiness r = source.ready(*request);
        if (r.ready) {
            source.show(request, call);
            // With the default rewarded order, if maxRewarded is not ready and admobRewarded is,
            // the last two are never asked.
            return kind;
        }
        if (r.recorded) AdRequests::NotTried(request, source.network, source.format, r.outcome, r.skipped);
    }
    // Reached for an empty order as well. The request is not ended here, so the caller must act on
    // the empty result.
    return std::nullopt;
}

}  // namespace BrimCode::AdsManager
