// The component that talks to the mediation network, and the two show operations every
// full-screen request passes through: the switches and logs around each request, then a run of
// AdChain's order over the chain's sources, which this component provides for both networks
// (MaxAdsManagerShows.cpp). It starts the network one frame after it starts (unless the facade
// serves everything through the first network), sets up the banner 1 s, the interstitial 3 s and
// the rewarded ad 7 s of game time after the network is ready, reloads each format after a close
// or a failure, and reports every paid impression.
//
// In the default orders the interstitial request shows the first ready of its interstitial and
// the first network's interstitial and static interstitial; the rewarded request the first ready
// of its rewarded ad, the first network's rewarded video and rewarded interstitial, and last an
// interstitial whose close grants the reward. The request a shown ad serves is kept until that ad
// closes or fails to show, and its outcome and reward go to the facade with it. Failed loads of
// the full-screen formats wait 2^e seconds of game time, e starting at 4 (2 once a load has
// succeeded), the wait capped at 256 s; the banner cycles 16, 32, 64 s.
//
// Every call to the network and every event from it goes through MaxAdapter.
//
// Threads: the network raises its events on the main thread, and every handler still hops there
// (through the dispatcher) when one arrives on another. All state is main-thread state.
#pragma once

#include <string>

#include "ads/AdChain.h"
#include "ads/AdLoadCycle.h"
#include "ads/AdRequests.h"
#include "ads/AdRewardGuard.h"
#include "ads/MaxAdapter.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/MaxSdk.h"

namespace BrimCode::AdsManager {

class MaxAdsManager : public engine::MonoBehaviour {
public:
    // Scene settings. An empty key or unit is taken from the build settings at wake.
    bool isTestEnable = false;  // open the mediation debugger once the network is ready
    std::string maxSdkKey;      // a secret: never written to the log
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    sdk::MaxBannerPosition maxBannerPosition = sdk::MaxBannerPosition::TopCenter;

    // The longest wait before a full-screen format loads again after failures: 2^8 s.
    static constexpr int kMaxRetryExponent = 8;

    MaxAdsManager();

    // The registered manager, else one found, else a new persistent "MaxAdsManager".
    static MaxAdsManager* Instance();
    // The network reported its initialisation.
    static bool _maxInitialized();
    // A load was issued and the ad has not yet failed to load, closed or failed to show.
    static bool IsMaxInterstitialRequsted();
    static bool IsMaxRewardedRequsted();
    // The banner was created and has not failed.
    static bool IsMaxBannerRequested();
    // True from showing a full-screen ad until it closes or fails to show. Written by this manager
    // alone; the setter stands in for its show (tests).
    static bool IsInterstialAdPresent();
    static void SetIsInterstialAdPresent(bool v);

    void Max_Intitialize();
    // Runs `action` on the main thread after one frame and `delayTime` seconds of game time.
    void RunAfterDelay(std::function<void()> action, float delayTime);
    // Calls one of this manager's loads after `delay` s (game time unless told), unless the
    // manager is gone by then.
    void LoadLater(void (MaxAdsManager::*load)(), float delay, AdTimeBase base = AdTimeBase::Game);
    void CountInterstitialRequest();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void MaxBannersCallBacksRegistering();
    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();

    // The game's interstitial request: the first ready interstitial of both networks.
    static void ShowInterstitial();
    // An interstitial shown for a reward (its close grants it) or not. When the interstitial
    // switches refuse it, a promised reward is granted at once without an ad.
    void ShowInterstitial(bool isRewardedInterstitial);
    // The game's rewarded request; every path that earns the reward reports it to the facade.
    void ShowRewardedAd();
    // The same three for a request the facade opened (the operations above serve the open
    // request, or an untraced one when none is open).
    static void ServeInterstitial(const AdRequestPtr& request);
    void ServeInterstitialFor(const AdRequestPtr& request, bool isRewardedInterstitial);
    void ServeRewarded(const AdRequestPtr& request);
    // The chain's source of a kind: this network's formats, the first network's, the interstitial
    // that pays on close and the grant without an ad.
    static AdSource ChainSource(AdSourceKind kind);
    // The revenue report of every format of the mediation network.
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::MaxAdInfo& impressionData);

    // Interstitial show requests so far (never reset).
    int interFailCounter() const { return _interFailCounter; }
    // Retry exponents: the next failure of that format waits 2^e seconds (the banner 2^min(6, e)).
    int reLoadInterDelay() const { return _interLoads.retry()->exponent(); }
    int reLoadRewardDelay() const { return _rewardedLoads.retry()->exponent(); }
    int reLoadBannerDelay() const { return _bannerLoads.retry()->exponent(); }
    // The interstitial now on screen, or about to be, stands in for a rewarded video.
    bool isRewardedIntestitial() const { return _interstitialShowing && _interstitialShowing->rewardOnClose; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Format = MaxAdapter::Format;
    engine::Routine StartRoutine();
    void RunIn(AdTimeBase base, std::function<void()> action, float delayTime);
    void OnSdkInitialized();
    void SubscribeFullScreen(Format f);
    void Load(Format f);
    AdLoadCycle& Loads(Format f);
    const std::string& Unit(Format f) const;
    void OnNetworkEvent(Format f, const AdNetworkEvent& e);
    void OnLoaded(Format f);
    void OnLoadFailed(Format f, const std::string& error);
    void OnDisplayed(Format f, const AdNetworkEvent& e);
    void OnDisplayFailed(Format f, const std::string& error);
    void OnInterstitialHidden(const std::string& servedBy);
    void OnRewardedHidden();
    void OnRewardReceived();
    void OnBannerEvent(const AdNetworkEvent& e);
    void OnBannerLoaded();
    void OnBannerLoadFailed(const std::string& error);
    void OnBannerRevenuePaid(const std::string& unit, const sdk::MaxAdInfo& info);
    bool IsMaxInterstitialReady() const;
    bool IsMaxRewardedReady() const;

    static engine::StaticHandle<MaxAdsManager> _instance;
    // The loads of each format with their retry counters (_reLoadInterDelay, _reLoadRewardDelay,
    // _reLoadBannerDelay).
    AdLoadCycle _interLoads;
    AdLoadCycle _rewardedLoads;
    AdLoadCycle _bannerLoads;
    int _interFailCounter = 0;
    // The rewarded ad on screen: its reward counts once, and only until it closes.
    AdRewardGuard _rewardGuard;
    // The requests the interstitial and the rewarded ad on screen serve, until they close or fail
    // to show; whether the interstitial pays a reward on close is its request's.
    AdRequestPtr _interstitialShowing;
    AdRequestPtr _rewardedShowing;
    // The network; every call to it and every event from it go through here.
    MaxAdapter _max;
};

}  // namespace BrimCode::AdsManager
