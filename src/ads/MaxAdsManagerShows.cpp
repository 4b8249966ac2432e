// The mediation manager's show operations: the switches and logs around each request, the run of
// its chain (AdChain's orders), and the chain's sources of both networks.
#include "ads/AdChain.h"
#include "ads/AdLinks.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/MaxAdsManager.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "platform/app/Network.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "services/PrefKeys.h"

namespace BrimCode::AdsManager {

using namespace engine;
using S = AdsStaticVariable;

namespace {

// Labels this network in trace records and in its chain sources, including the two that only wrap
// or replace an interstitial.
constexpr const char* kNetwork = "max";

void Log(const std::string& text) { AdLinks::DebugLogs(text); }
void ResetAdBreaks() { AdLinks::ResetAdBreaks(); }
// Without an analytics manager the event is dropped and the ad goes on.
void InterstitialEvent(const std::string& placement) {
    if (auto* a = BrimCode::Analytics::BrimAnalyticsEventManager::Instance()) a->InterstitialEvent(placement);
}
void VideoEvent(const std::string& placement) {
    if (auto* a = BrimCode::Analytics::BrimAnalyticsEventManager::Instance()) a->VideoEvent(placement);
}
const char* BoolText(bool b) { return b ? "True" : "False"; }

bool InterstitialsRemoved() { return S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved(); }
// Any one switch is enough to refuse. With nothing removed and IsAllInterAllow true but
// IsAdsEnabled false, the terms are false, false and true, so the request is refused.
// GrantWithoutAd asks this again inside the chain, so both places must keep the same rule.
bool InterstitialsRefused() { return InterstitialsRemoved() || !S::IsAllInterAllow() || !S::IsAdsEnabled(); }

// An ad that is not loaded counts as no fill, which keeps it apart from a source that a switch
// refused.
AdReadiness ReadyIf(bool ready) { return ready ? AdReadiness::Ready() : AdReadiness::NoFill(); }

}  // namespace

// ---------------------------------------------------------------- the show operations

void MaxAdsManager::ShowInterstitial() { ServeInterstitial(AdRequests::ForCall()); }

// The request is dereferenced further down, so ForCall has to supply one even when the facade
// opened none.
void MaxAdsManager::ShowInterstitial(bool isRewardedInterstitial) {
    ServeInterstitialFor(AdRequests::ForCall(), isRewardedInterstitial);
}

void MaxAdsManager::ShowRewardedAd() { ServeRewarded(AdRequests::ForCall()); }

// Serves the game's plain interstitial. A refusal by the switches or an empty chain is answered
// here; once a source shows, the outcome is left to that source. The manager is looked up first
// because the count at the end needs it.
void MaxAdsManager::ServeInterstitial(const AdRequestPtr& request) {
    MaxAdsManager* self = _instance.GetOrFind();
    if (InterstitialsRemoved() || !self) {
        Log(" Ad Removed Purchasded ");
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    Log(std::string(" #Interstitial Block => ") + BoolText(S::IsAllInterAllow()));
    if (!S::IsAllInterAllow() || !S::IsAdsEnabled()) {
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    Log(" #Interstitial Ads are playing");
    // The chain's order is not shortened for this mode. The mediation sources read the same
    // setting and step aside by themselves, so here it only affects the log and the bookkeeping
    // after the run.
    const bool onlyAdmob = AdLinks::OnlyAdmob();
    if (onlyAdmob) Log(" Max Blocked => Use Only Admob");
    if (!AdChain::Run(AdChain::Orders().interstitial, request, AdShowCall::GameInterstitial, &ChainSource))
        AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
    // In this mode the breaks are reset only by a source that shows. Otherwise they are reset and
    // the request is counted even when nothing was ready, so the counter measures requests and not
    // ads shown.
    if (onlyAdmob) return;
    ResetAdBreaks();
    self->CountInterstitialRequest();
}

// With a reward promised, a refusal by the switches must still end in a payment, so only a request
// without a reward leaves early. ServeRewarded and the InterstitialOnClose source both come
// through here with the flag true.
void MaxAdsManager::ServeInterstitialFor(const AdRequestPtr& request, bool isRewardedInterstitial) {
    if (!InterstitialsRemoved()) Log(std::string(" #Interstitial Block => ") + BoolText(S::IsAllInterAllow()));
    const bool refused = InterstitialsRefused();
    if (refused && !isRewardedInterstitial) {
        AdLinks::Outcome(request, AdOutcome::Refused, AdReason::SwitchedOff);
        return;
    }
    if (!refused) Log(" #Interstitial Ads are playing");
    // Both marks must be set before any chain runs: GrantWithoutAd is ready only if rewardOnClose
    // is set, and the shown ad carries the request until it closes. rewardOnClose is overwritten
    // either way, while paysReward is only ever raised here, so a request already marked as paying
    // stays so.
    request->rewardOnClose = isRewardedInterstitial;
    if (isRewardedInterstitial) request->paysReward = true;
    if (refused) {
        // The switches' refusal pays at once and shows nothing, whatever order a tool has forced
        // on the chain: no interstitial the switches refuse may show, and the reward is not lost.
        AdChain::Run({AdSourceKind::GrantWithoutAd}, request, AdShowCall::InterstitialFor, &ChainSource);
        return;
    }
    const bool onlyAdmob = AdLinks::OnlyAdmob();
    if (onlyAdmob) Log(" Max Blocked => Use Only Admob");
    const auto shown =
        AdChain::Run(AdChain::Orders().rewardOnClose, request, AdShowCall::InterstitialFor, &ChainSource);
    // The grant has already reported its reward and outcome and no ad was seen, so the ad breaks
    // and the request counter stay untouched.
    if (shown == AdSourceKind::GrantWithoutAd) return;
    if (!shown) AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
    // Unlike ServeInterstitial, this resets the breaks in the single-network mode too; only the
    // count is skipped there.
    ResetAdBreaks();
    if (!onlyAdmob) CountInterstitialRequest();
}

// Marks the request as paying before anything can end it, so an offline answer also belongs to a
// rewarded request. Being offline is tested before the interstitial replacement, so no reward is
// granted without an ad while the network is unreachable.
void MaxAdsManager::ServeRewarded(const AdRequestPtr& request) {
    request->paysReward = true;
    Log(" <KorvelGames> Rewarded Ad Showing...");
    if (!Network::IsReachable()) {
        AdLinks::Outcome(request, AdOutcome::Offline, AdReason::NoNetwork);
        return;
    }
    // The replacement needs ads to be enabled. With IsRewardOnInter true and IsAdsEnabled false,
    // the request goes on to the normal rewarded chain. Once replaced, ServeInterstitialFor owns
    // the outcome, so nothing more may be reported here.
    if (S::IsRewardOnInter() && S::IsAdsEnabled()) {
        Log(" #AD Rewarded Ad Replace... >>>> Inter Override by Remote");
        Instance()->ServeInterstitialFor(request, true);
        return;
    }
    const bool onlyAdmob = AdLinks::OnlyAdmob();
    if (onlyAdmob) Log(" Max Blocked => Use Only Admob");
    // The call kind only selects interstitial placement texts, and the rewarded sources ignore it.
    if (!AdChain::Run(AdChain::Orders().rewarded, request, AdShowCall::InterstitialFor, &ChainSource))
        AdLinks::Outcome(request, AdOutcome::NoFill, AdReason::NothingReady);
    // Follows the request and not an impression: it is also sent after a run that found nothing
    // ready.
    if (!onlyAdmob) VideoEvent("rewarded_ad_show");
}

// ---------------------------------------------------------------- the chain's sources

AdSource MaxAdsManager::ChainSource(AdSourceKind kind) {
    using K = AdSourceKind;
    // Each source pairs a readiness check with a show step. The lambdas capture nothing and look
    // the manager up when they run, so a source holds no pointer that could go stale. A show step
    // relies on its readiness check having just answered ready and does not repeat it.
    switch (kind) {
        case K::MaxInterstitial:
            return {kNetwork, "interstitial",
                    [](const AdRequestValue&) {
                        MaxAdsManager* m = _instance.GetOrFind();
                        // Reports passed over here, whereas the rewarded source below reports a
                        // refusal with a reason for the same setting. Either way the chain moves
                        // on to the other network.
                        if (AdLinks::OnlyAdmob()) return AdReadiness::Passed();
                        if (!S::IsMaxInterAllow()) return AdReadiness::Refused("switched_off");
                        return ReadyIf(m && m->IsMaxInterstitialReady());
                    },
                    [](const AdRequestPtr& request, AdShowCall call) {
                        MaxAdsManager* m = _instance.GetOrFind();
                        ResetAdBreaks();
                        // The flag and the request are stored before the network is called, so an
                        // event raised by the show already finds the request it belongs to.
                        SetIsInterstialAdPresent(true);
                        m->_interstitialShowing = request;
                        // The placement tells the two entry points apart in both the network's
                        // report and the analytics event.
                        const char* placement =
                            call == AdShowCall::GameInterstitial ? "Max Inter Called" : "Max Interstitial Ad Called";
                        AdTrace::Record("show", kNetwork, "interstitial", m->interstitialAdUnitId,
                                        request->rewardOnClose ? "rewarded" : "");
                        m->_max.Show(Format::Interstitial, m->interstitialAdUnitId, placement);
                        InterstitialEvent(placement);
                    }};
        // Takes no notice of the single-network mode, which is why this network can still serve
        // when the mediation sources step aside.
        case K::AdmobInterstitial:
            return {"admob", "interstitial",
                    [](const AdRequestValue&) { return ReadyIf(AdmobManager::IsInterstitialReady()); },
                    [](const AdRequestPtr& request, AdShowCall call) {
                        ResetAdBreaks();
                        AdmobManager::ServeInterstitial(request);
                        InterstitialEvent(call == AdShowCall::GameInterstitial ? "Admob Inter Called"
                                                                               : "Admob Interstitial Ad Called");
                    }};
        case K::AdmobStaticInterstitial:
            return {"admob", "staticInterstitial",
                    [](const AdRequestValue&) { return ReadyIf(AdmobManager::IsStaticInterstitialReady()); },
                    [](const AdRequestPtr& request, AdShowCall) {
                        ResetAdBreaks();
                        AdmobManager::ServeStaticInterstitial(request);
                        InterstitialEvent("Admob Static Inter Called");
                    }};
        case K::MaxRewarded:
            return {kNetwork, "rewarded",
                    [](const AdRequestValue&) {
                        MaxAdsManager* m = _instance.GetOrFind();
                        if (AdLinks::OnlyAdmob()) return AdReadiness::Refused("only_first_network");
                        if (!S::IsMaxRewardedAllow()) return AdReadiness::Refused("switched_off");
                        return ReadyIf(m && m->IsMaxRewardedReady());
                    },
                    [](const AdRequestPtr& request, AdShowCall) {
                        MaxAdsManager* m = _instance.GetOrFind();
                        SetIsInterstialAdPresent(true);
                        Log(" #MAX Rewarded rewarded");
                        // The guard must be open before the show, since a reward counts only while
                        // it is open, and then only once.
                        m->_rewardGuard.Open();
                        m->_rewardedShowing = request;
                        // The placement comes from stored preferences, with "default" when none
                        // was saved, so a caller must save its own before requesting the ad.
                        const std::string placement = PlayerPrefs::GetString(PrefKeys::RewardedAdPlacement, "default");
                        AdTrace::Record("show", kNetwork, "rewarded", m->rewardedAdUnitId, placement);
                        m->_max.Show(Format::Rewarded, m->rewardedAdUnitId, placement);
                    }};
        // The rewarded sources neither reset ad breaks nor send an interstitial event;
        // ServeRewarded sends the video event after the run.
        case K::AdmobRewarded:
            return {"admob", "rewarded",
                    [](const AdRequestValue&) { return ReadyIf(AdmobManager::IsAdmobRewardedVideoReady()); },
                    [](const AdRequestPtr& request, AdShowCall) {
                        Log(" #AD Rewarded rewarded");
                        AdmobManager::ServeRewardedAdmob(request);
                    }};
        case K::AdmobRewardedInterstitial:
            return {"admob", "rewardedInterstitial",
                    [](const AdRequestValue&) { return ReadyIf(AdmobManager::IsRewardedInterstitialReady()); },
                    [](const AdRequestPtr& request, AdShowCall) {
                        Log(" #AD Rewarded rewarded");
                        AdmobManager::ServeRewardedInterstitial(request);
                    }};
        // Being ready at all times, it ends any chain that reaches it, so sources placed after it
        // would not get a turn. The inner run reports its own no fill, and the outer one must not
        // add a second.
        case K::InterstitialOnClose:
            // A chain of its own: its interstitials answer for themselves.
            return {kNetwork, "interstitial", [](const AdRequestValue&) { return AdReadiness::Ready(); },
                    [](const AdRequestPtr& request, AdShowCall) {
                        Log(" #AD Rewarded interstetial");
                        Instance()->ServeInterstitialFor(request, true);
                    }};
        case K::GrantWithoutAd:
            return {
                kNetwork, "interstitial",
                [](const AdRequestValue& request) {
                    return request.rewardOnClose && InterstitialsRefused() ? AdReadiness::Ready()
                                                                           : AdReadiness::Passed();
                },
                [](const AdRequestPtr& request, AdShowCall) {
                    // The interstitial is first noted as refused, then the reward is paid, and the
                    // outcome comes last so that it closes a request whose reward has already been
                    // reported.
                    AdRequests::NotTried(request, kNetwork, "interstitial", AdOutcome::Refused, "switched_off");
                    AdTrace::Record("reward", kNetwork, "interstitial", "", "", {{"cause", "interstitials refused"}});
                    AdLinks::RewardEarned(request);
                    AdLinks::Outcome(request, AdOutcome::Rewarded, AdReason::GrantedWithoutAd);
                }};
    }
    // A kind without a case above gets an empty source.
    return {};
}

}  // namespace BrimCode::AdsManager
