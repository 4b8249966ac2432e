#include "ads/MaxAdsManager.h"

#include <charconv>

#include "ads/AdCallController.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/LoadingAdScreen.h"
#include "ads/ad_break/AdBreakManager.h"
#include "analytics/AnalyticsNames.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/SolarScript.h"
#include "platform/app/Network.h"
#include "platform/core/PerRun.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

StaticHandle<MaxAdsManager> MaxAdsManager::_instance;

namespace {
struct MaxShared {
    bool isInterstialAdPresent = false;
};
}  // namespace

MaxAdsManager* MaxAdsManager::Instance() { return _instance.GetOrCreate("MaxAdsManager"); }

void MaxAdsManager::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void MaxAdsManager::OnDestroy() { _instance.Unregister(this); }

bool& MaxAdsManager::IsInterstialAdPresent() { return PerRun<MaxShared>().isInterstialAdPresent; }

// The mediation network's own formats are not set up yet: it never has an ad ready, so every
// request below goes to its fallback on the first network.
bool MaxAdsManager::IsMaxInterstitialReady() const { return false; }
bool MaxAdsManager::IsMaxRewardedReady() const { return false; }

namespace {
void ResetAdBreaks() {
    if (BrimCode::AdBreak::AdBreakManager* m = BrimCode::AdBreak::AdBreakManager::Instance()) m->ResetAdBreaks();
}
void InterstitialEvent(const std::string& placement) {
    if (auto* a = BrimCode::Analytics::BrimAnalyticsEventManager::Instance()) a->InterstitialEvent(placement);
}
void VideoEvent(const std::string& placement) {
    if (auto* a = BrimCode::Analytics::BrimAnalyticsEventManager::Instance()) a->VideoEvent(placement);
}
const char* BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void MaxAdsManager::ShowInterstitial() {
    using S = AdsStaticVariable;
    MaxAdsManager* self = _instance.GetOrFind();
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !self) {
        AdCallController::DebugLogs(" Ad Removed Purchasded ");
        return;
    }
    AdCallController::DebugLogs(std::string(" #Interstitial Block => ") + BoolText(S::IsAllInterAllow()));
    if (!S::IsAllInterAllow() || !S::IsAdsEnabled()) return;
    AdCallController::DebugLogs(" #Interstitial Ads are playing");
    std::string placement;
    if (AdCallController::IsOnlyAdmob()) {
        AdCallController::DebugLogs(" Max Blocked => Use Only Admob");
        if (AdmobManager::IsInterstitialReady()) {
            ResetAdBreaks();
            AdmobManager::ShowInterstitial(false);
            placement = "Admob Inter Called";
        } else if (AdmobManager::IsStaticInterstitialReady()) {
            ResetAdBreaks();
            AdmobManager::ShowStaticInterstitial(false);
            placement = "Admob Static Inter Called";
        } else {
            return;
        }
        InterstitialEvent(placement);
        return;
    }
    if (self->IsMaxInterstitialReady() && S::IsMaxInterAllow()) {
        placement = "Max Inter Called";  // not reached until the mediation formats are set up
    } else if (AdmobManager::IsInterstitialReady()) {
        ResetAdBreaks();
        AdmobManager::ShowInterstitial(false);
        placement = "Admob Inter Called";
    } else if (AdmobManager::IsStaticInterstitialReady()) {
        ResetAdBreaks();
        AdmobManager::ShowStaticInterstitial(false);
        placement = "Admob Static Inter Called";
    }
    if (!placement.empty()) InterstitialEvent(placement);
    ResetAdBreaks();
    ++self->_interFailCounter;
}

void MaxAdsManager::ShowInterstitial(bool isRewardedInterstitial) {
    using S = AdsStaticVariable;
    const bool removed = S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved();
    if (!removed) AdCallController::DebugLogs(std::string(" #Interstitial Block => ") + BoolText(S::IsAllInterAllow()));
    if (removed || !S::IsAllInterAllow() || !S::IsAdsEnabled()) {
        // The interstitial switches refuse the ad that was to stand in for a rewarded one: the
        // reward is granted without an ad.
        if (isRewardedInterstitial) {
            AdCallController::ActionVideo(true);
            _isRewardedIntestitial = false;
        }
        return;
    }
    AdCallController::DebugLogs(" #Interstitial Ads are playing");
    _isRewardedIntestitial = isRewardedInterstitial;
    auto admobFallback = [this, isRewardedInterstitial] {
        if (AdmobManager::IsInterstitialReady()) {
            ResetAdBreaks();
            AdmobManager::ShowInterstitial(isRewardedInterstitial);
            InterstitialEvent("Admob Interstitial Ad Called");
        } else if (AdmobManager::IsStaticInterstitialReady()) {
            ResetAdBreaks();
            AdmobManager::ShowStaticInterstitial(isRewardedInterstitial);
            InterstitialEvent("Admob Static Inter Called");
        } else if (_isRewardedIntestitial) {
            if (LoadingAdScreen* screen = LoadingAdScreen::Instance()) screen->AdNotAvaiableEnable();
        }
    };
    if (AdCallController::IsOnlyAdmob()) {
        AdCallController::DebugLogs(" Max Blocked => Use Only Admob");
        admobFallback();
        ResetAdBreaks();
        return;
    }
    if (!(IsMaxInterstitialReady() && S::IsMaxInterAllow())) admobFallback();
    ResetAdBreaks();
    ++_interFailCounter;
}

// The first network's rewarded formats in their order, else an interstitial that grants the
// reward when it closes.
void MaxAdsManager::ShowAdmobRewardedFallback() {
    if (AdmobManager::IsAdmobRewardedVideoReady()) {
        AdCallController::DebugLogs(" #AD Rewarded rewarded");
        AdmobManager::ShowRewardedAdmob();
    } else if (AdmobManager::IsRewardedInterstitialReady()) {
        AdCallController::DebugLogs(" #AD Rewarded rewarded");
        AdmobManager::ShowRewardedInterstitial();
    } else {
        AdCallController::DebugLogs(" #AD Rewarded interstetial");
        ShowInterstitial(true);
    }
}

void MaxAdsManager::ShowRewardedAd() {
    using S = AdsStaticVariable;
    AdCallController::DebugLogs(" <KorvelGames> Rewarded Ad Showing...");
    if (!Network::IsReachable()) {
        if (LoadingAdScreen* screen = LoadingAdScreen::Instance()) screen->AdNotAvaiableEnable();
        return;
    }
    if (S::IsRewardOnInter() && S::IsAdsEnabled()) {
        AdCallController::DebugLogs(" #AD Rewarded Ad Replace... >>>> Inter Override by Remote");
        ShowInterstitial(true);
        return;
    }
    if (AdCallController::IsOnlyAdmob()) {
        AdCallController::DebugLogs(" Max Blocked => Use Only Admob");
        ShowAdmobRewardedFallback();
        return;
    }
    if (IsMaxRewardedReady() && S::IsMaxRewardedAllow()) {
        // not reached until the mediation formats are set up
    } else {
        ShowAdmobRewardedFallback();
    }
    VideoEvent("rewarded_ad_show");
}

void MaxAdsManager::ShowBanner() {}
void MaxAdsManager::HideBanner() {}

}  // namespace BrimCode::AdsManager

namespace BrimCode::AdsManager {

void MaxAdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impressionData) {
    const double revenue = impressionData.Revenue;  // US dollars
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, revenue).ptr;
    AdCallController::DebugLogs(" #Max mediation Network: " + impressionData.NetworkName);
    ImpressionAttributes i;
    i.adNetworkPlatform = impressionData.NetworkName;
    i.mediationPlatform = "Max";
    i.adNetworkADID = adUnitId;
    i.ecpm = revenue * 1000;
    i.currencyType = "USD";
    BrimCode::SolarEnginAnalytic::SolarScript::ReportImpression(i);
    AdCallController::DebugLogs(" #Max revenue: " + std::string(buf, end));
    if (!AdCallController::FirebaseInitialized()) return;
    // The serving network's name comes from outside: cut where the service would refuse it.
    const AnalyticsParameters params = BrimCode::Analytics::AnalyticsNames::ForFirebase(
        AnalyticsParameters{{"ad_platform", "AppLovin"},
                            {"ad_source", impressionData.NetworkName},
                            {"ad_unit_name", impressionData.AdUnitIdentifier},
                            {"ad_format", impressionData.AdFormat},
                            {"value", revenue},
                            {"currency", "USD"}});
    FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
    fa.LogEvent("ad_impression", params);
    fa.LogEvent("paid_ad_impression", params);
}

}  // namespace BrimCode::AdsManager
