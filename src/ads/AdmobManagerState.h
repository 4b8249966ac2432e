// The AdMob manager's own state and texts, shared by its sources (AdmobManager.cpp: start-up,
// the full-screen formats and the revenue report; AdmobManagerBanners.cpp: the two banners).
// Nothing else includes it.
#pragma once

#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdLinks.h"
#include "ads/AdLoadCycle.h"
#include "ads/AdMainThread.h"
#include "ads/AdRetry.h"
#include "ads/AdRewardGuard.h"
#include "ads/AdmobAdapter.h"
#include "ads/AdmobManager.h"
#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "sdk/AdmobSdk.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager::admob_detail {

using namespace engine;
using namespace sdk;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

inline constexpr const char* kNetwork = "admob";

// One full-screen format: its texts, its unit and its retry rule.
struct FormatInfo {
    const char* trace;  // format name in the trace
    AdFormat sdkFormat;
    const char* loadLog;
    const char* loadedEvent;
    const char* loadedLog;  // the rewarded video appends the network's response
    const char* failEvent;
    const char* failedLog;
    bool failedIsError;
    std::optional<AdRetryPolicy> retry;  // empty: a failed load is not retried
    const char* reloadName;
    const char* paidLog;
    const char* revenueName;
    const char* impressionLog;
    const char* clickedLog;
    const char* openedLog;
    const char* closedLog;
    const char* failOpenLog;
};

inline const FormatInfo kFormats[] = {
    {"interstitial", AdFormat::Interstitial, " #AD Loading Interstitial", "Admob_Inter_Loaded",
     " #AD InterstitiaLoaded event received.", "Admob_Inter_Fail", " #AD Interstitial Failed To Load", false,
     AdRetryPolicy{4, 4, 9, 5, 4, AdTimeBase::Real}, "LoadAdmobInterstitial",
     " #<KorvelGames> Interstitial ad paid {0} {1}.", "Interstitail",
     " #<KorvelGames> Interstitial Impression event received.", " #<KorvelGames> Interstitial ad was clicked.",
     " #<KorvelGames> Interstitial Opened event received",
     " #<KorvelGames> Interstitial ad full screen content closed.", " #AD Interstitial failed to open "},
    {"staticInterstitial", AdFormat::Interstitial, " #AD Loading static Interstitial", "Static_Inter_Loaded",
     " #<KorvelGames> Static Interstitial Loaded event received.", "Static_Inter_Fail",
     " #<KorvelGames> Static Interstitial Failed To Load", false, AdRetryPolicy{4, 7, 9, 4, 4, AdTimeBase::Real},
     "LoadAdmobStaticInterstitial", " #<KorvelGames> Static Interstitial ad paid {0} {1}.", "StaticInterstitial",
     " #<KorvelGames> Static Interstitial Impression event received.",
     " #<KorvelGames> Static Interstitial ad was clicked.", " #<KorvelGames> Static Interstitial Opened event received",
     " #<KorvelGames> Static Interstitial ad full screen content closed.", " # Static Interstitial failed to open "},
    {"rewardedInterstitial", AdFormat::RewardedInterstitial, " #AD Loading Interstitial", "rewarded_Inter_Loaded",
     " #<KorvelGames> Rewarded Interstitial Loaded event received.", "rewarded_Inter_Fail",
     " #<KorvelGames> Rewarded Interstitial Failed To Load", false, std::nullopt, "LoadAdmobRewardedInterstitial",
     " #<KorvelGames> Rewarded Interstitial ad paid {0} {1}.", "RewardedInterstitial",
     " #<KorvelGames> Rewarded Interstitial Impression event received.",
     " #<KorvelGames> Rewarded Interstitial ad was clicked.",
     " #<KorvelGames> Rewarded Interstitial Opened event received",
     " #<KorvelGames> Rewarded Interstitial ad full screen content closed.",
     " #<KorvelGames> Rewarded Interstitial failed to open "},
    {"rewarded", AdFormat::Rewarded, "Loading the rewarded ad.", "Admob_Reward_Loaded",
     "Rewarded ad loaded with response : ", "Admob_Reward_Fail", "Rewarded ad failed to load an ad with error : ", true,
     AdRetryPolicy{3, 6, 8, 5, 3, AdTimeBase::Real}, "CreateAndLoadRewardedAd", "Rewarded ad paid {0} {1}.", "Rewarded",
     "Rewarded ad recorded an impression.", "Rewarded ad was clicked.", "Rewarded ad full screen content opened.",
     "Rewarded ad full screen content closed.", "Rewarded ad failed to open full screen content with error : "},
};

struct AdmobShared {
    std::string appId, interstitialId, staticInterstitialId, rewardedInterId, rewardedAdId, appOpenId,
        appOpenAfterInterId, bannerId, bigBannerId;
    // The full-screen formats' loaded ads, one slot per format, and the two banner views; loads and
    // shows go through it alone.
    AdmobAdapter network;
    bool requested[4] = {false, false, false, false};
    bool isInterstialAdPresent = false;
    bool admobInitialzed = false;
    bool isSdkInitWithDelay = false;
    bool isBigRectBannerHideCall = false;
    BannerPosition smallBannerPosition = BannerPosition::Top;
    BannerSize smallBannerSize = BannerSize::Adaptive;
    BannerPosition bigBannerPosition = BannerPosition::BottomLeft;
    bool bannerRequested = false, bannerLoaded = false, bigBannerRequested = false, bigBannerLoaded = false;
    int maxBannerShowCounter = 0;
    // The banners' loads (their failures are not retried by time).
    AdLoadCycle bannerLoads{kNetwork, "banner", std::nullopt};
    AdLoadCycle bigBannerLoads{kNetwork, "bigBanner", std::nullopt};
    // Each format's shown ad: its reward counts once, and only while the ad is still on screen.
    AdRewardGuard rewardGuards[4];
    // The request each format's ad on screen serves, until it closes or fails to open; whether an
    // interstitial pays a reward on close is that request's.
    AdRequestPtr showing[4];
};
inline AdmobShared& Shared() { return PerRun<AdmobShared>(); }

inline bool DebugOn() { return EnableDisableDebugsLogs::EnableDebugLogs(); }
inline void Log(const std::string& text) { AdLinks::DebugLogs(text); }
// Error logs of this network are written only while debug logs are on, like its debug logs.
inline void ErrorLog(const std::string& text) {
    if (DebugOn()) Debug::LogError(text);
}

inline std::string Format2(std::string pattern, const std::string& a, const std::string& b) {
    if (auto p = pattern.find("{0}"); p != std::string::npos) pattern.replace(p, 3, a);
    if (auto p = pattern.find("{1}"); p != std::string::npos) pattern.replace(p, 3, b);
    return pattern;
}

inline std::string NumberText(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline void Queue(std::function<void()> fn) { AdMainThread::Queue(std::move(fn)); }
inline void OnMain(std::function<void()> fn) { AdMainThread::Run(std::move(fn)); }

inline void ResetAdBreaks() { AdLinks::ResetAdBreaks(); }

inline bool Ready(int k) { return Shared().network.IsReady(k); }

}  // namespace BrimCode::AdsManager::admob_detail
