// The component that talks to the first ad network: it starts the network (10 s of game time
// after it starts, or as soon as the consent step settles), keeps one loaded ad per full-screen
// format, retries failed loads after 2^e seconds of real time, shows on request, reloads 1 s of
// game time after a close or a failure to open, grants rewards through the facade and reports
// every paid impression. Stands alone, and is the mediation manager's fallback. The full-screen
// formats, the two banners and the network's start-up go through AdmobAdapter alone, as do the
// app-open ads' loads, shows and events (through AppOpenSlot). Still reaching the network itself:
// the app-open placements, which hold the ad object a load hands them (to ask whether it can
// show, and to destroy a superseded one), the consent step (UmpManager) and the foreground
// notifier (AppOpenAdLauncher).
//
// Threads: the network is asked to raise its ad events on the main thread; every handler still
// hops there first (through the dispatcher) when one arrives on another thread, and drops what
// arrives after the run that asked for it has ended. All state is touched on the main thread.
//
// Banners: the small banner (an adaptive strip) shares its slot with the mediation network's
// banner: ShowBanner shows this one when it has loaded, else the other. The big banner (300 x
// 250) shows and hides on request and remembers whether the last call was a hide. A banner
// request replaced while in flight is forgotten: its late events touch nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/AdLoadCycle.h"
#include "ads/AdNetworkEvent.h"
#include "ads/AdRequests.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

enum class BannerPosition {
    Bottom = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
enum class BannerSize {
    Banner = 0,
    Adaptive = 1,
    SmartBanner = 2,
    MediumRectangle = 3,
    IabBanner = 4,
    Leaderboard = 5
};
// The network's anchor for a position, name for name.
sdk::AdPosition ToSdkPosition(BannerPosition p);

class AdmobManager : public engine::MonoBehaviour {
public:
    // Scene settings. An empty unit is taken from the build settings at wake.
    bool isTestAds = false;  // use the network's published test units instead
    std::string adAppId;
    std::string adMobInter;
    std::string admobStaticInterId;
    std::string admobRewardedInterId;
    std::string adMobRewarded;
    std::string admobAppOpenID;  // the app-open unit of the launcher
    std::string admobAppOpenAfterInterId;
    std::string adMobBanner;
    BannerPosition smallBannerPosition = BannerPosition::Top;
    BannerSize smallBannerSize = BannerSize::Adaptive;  // the request is adaptive whatever this holds
    std::string bigBannerIds;
    BannerPosition bigBannerPosition = BannerPosition::BottomLeft;
    bool isBigRectBannerNotUse = false;  // the big banner is never requested, shown or hidden

    AdmobManager();

    // The registered manager (newest wins), else one found, else a new persistent "AdmobManager".
    static AdmobManager* Instance();

    // Effective units, copied from the settings at wake.
    static const std::string& AppId();
    static const std::string& InterstitialID();
    static const std::string& StaticInterstitialID();
    static const std::string& RewardedInterID();
    static const std::string& RewardedAdID();
    static const std::string& AppOpenID();
    static const std::string& AdmobAppOpenAfterInterId();
    static const std::string& BannerID();
    static const std::string& BigBannerId();
    static BannerPosition SmallBannerPosition();
    static BannerSize SmallBannerSize();
    static BannerPosition BigBannerPosition();
    // Small banner: a request in flight or loaded; loaded. The same for the big banner.
    static bool IsAdmobBannerRequested();
    static bool IsAdmobBannerLoaded();
    static bool IsBigBannerRequested();
    static bool IsBigBannerLoaded();
    // Consecutive ShowBanner calls that found no loaded small banner of this network.
    static int _maxBannerShowCounter();
    // The banner views, empty until requested.
    static std::shared_ptr<sdk::BannerView> bannerView();
    static std::shared_ptr<sdk::BannerView> bigBannerView();

    // True from showing a full-screen ad until it closes or fails to show. The shared state below
    // is written by this manager alone; the two setters stand in for its show (tests).
    static bool IsInterstialAdPresent();
    static void SetIsInterstialAdPresent(bool v);
    // The interstitial being shown stands in for a rewarded video: its close grants the reward.
    static bool IsRewardedInterstitial();
    // Initialisation of the network has completed.
    static bool AdmobInitialzed();
    // True once the manager's 10-s start timer (game time) has fired.
    static bool IsSdkInitWithDelay();
    // True when the last big-banner call was a hide.
    static bool IsBigRectBannerHideCall();
    static void SetIsBigRectBannerHideCall(bool v);
    // A load was issued and that ad has not yet failed to load, closed or failed to show.
    static bool IsAdmobInterstitialRequested();
    static bool IsAdmobStaticInterstitialRequested();
    static bool IsAdmobRewardedInterstitialRequested();
    static bool IsAdmobRewardedRequested();

    void Initializer();
    void HandleInitCompleteAction(const sdk::InitializationStatus& initstatus);
    void LoadAdmobAds();
    // Runs `action` on the main thread after one frame and `delayTime` seconds of real time.
    void RunAfterDelay(std::function<void()> action, float delayTime);
    void CreateRequestInterstitial();
    void LoadAdmobInterstitial();
    void LoadAdmobStaticInterstitial();
    void LoadAdmobRewardedInterstitial();
    void CreateAndLoadRewardedAd();
    void RequestBanner();
    void RequestBigBanner();

    // Readiness: a stored ad the network says can be shown. The interstitial and rewarded-video
    // queries start a load when they answer false; the other two have no side effect.
    static bool IsInterstitialReady();
    static bool IsStaticInterstitialReady();
    static bool IsRewardedInterstitialReady();
    static bool IsAdmobRewardedVideoReady();
    // With the flag true, the interstitial's close grants the pending reward.
    static void ShowInterstitial(bool IsRewarded);
    static void ShowStaticInterstitial(bool isRewarded);
    static void ShowRewardedInterstitial();
    static void ShowRewardedAdmob();
    // The same four for a given request (the four above serve the open request, or an untraced
    // one). An interstitial pays the reward on close when its request's rewardOnClose is set.
    static void ServeInterstitial(const AdRequestPtr& request);
    static void ServeStaticInterstitial(const AdRequestPtr& request);
    static void ServeRewardedInterstitial(const AdRequestPtr& request);
    static void ServeRewardedAdmob(const AdRequestPtr& request);
    // The shared slot: this network's small banner when loaded, else the mediation network's;
    // the seventh call in a row without a loaded one requests it again 1 s later.
    static void ShowBanner();
    // Hides both networks' small banners.
    static void HideBanner();
    // Shows the big banner, requesting one when none has loaded.
    static void ShowBigRectbanner();
    // Hides the big banner (one still loading is hidden when it arrives).
    static void HideBigRectBanner();
    // One paid event of an ad of this network under the unit name.
    static void Send_Revenu(const sdk::AdValue& value, const std::string& unitName);
    static void Reward_OnPaid(const sdk::AdValue& value);
    static void BigBanner_OnPaidEvent(const sdk::AdValue& value);

    // Retry exponents: the next failure of that format waits 2^min(cap, e) seconds.
    int reLoadInterDelay() const { return _loads[0].retry()->exponent(); }
    int reLoadStaticInterDelay() const { return _loads[1].retry()->exponent(); }
    int reLoadRewardDelay() const { return _loads[3].retry()->exponent(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Kind { Interstitial, Static, RewardedInter, Rewarded };
    void Load(Kind k);
    // Every event of a format's loads and ads; those that change this manager's state need it alive.
    static void OnNetworkEvent(engine::Ref<AdmobManager> self, Kind k, const AdNetworkEvent& e);
    // The two banners' events, those of a replaced view already dropped.
    static void OnBannerEvent(engine::Ref<AdmobManager> self, const AdNetworkEvent& e);
    static void OnBigBannerEvent(engine::Ref<AdmobManager> self, const AdNetworkEvent& e);
    void OnLoaded(Kind k, const AdNetworkEvent& e);
    void OnClosed(Kind k);
    void OnFailedToOpen(Kind k, const std::string& error);
    static void Reward(Kind k, std::uint64_t showId, const AdNetworkEvent& reward);
    static void ShowFullScreen(Kind k, const AdRequestPtr& request);
    engine::Routine StartTimer();
    void RunIn(AdTimeBase base, std::function<void()> action, float delayTime);

    static engine::StaticHandle<AdmobManager> _instance;
    // The loads of the four full-screen formats, in Kind's order, with their retry counters
    // (_reLoadInterDelay, _reLoadStaticInterDelay, none, _reLoadRewardDelay).
    AdLoadCycle _loads[4];
};

}  // namespace BrimCode::AdsManager
