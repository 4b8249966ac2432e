#include "ads/MaxAdsManager.h"

#include <charconv>

#include "ads/AdCallController.h"
#include "analytics/SolarScript.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

StaticHandle<MaxAdsManager> MaxAdsManager::_instance;

namespace {
struct MaxShared {
    bool isInterstialAdPresent = false;
};
}  // namespace

MaxAdsManager* MaxAdsManager::Instance() {
    return _instance.GetOrCreate("MaxAdsManager");
}

void MaxAdsManager::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void MaxAdsManager::OnDestroy() {
    _instance.Unregister(this);
}

bool& MaxAdsManager::IsInterstialAdPresent() {
    return PerRun<MaxShared>().isInterstialAdPresent;
}

void MaxAdsManager::ShowInterstitial() {}
void MaxAdsManager::ShowRewardedAd() {}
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
    const AnalyticsParameters params{{"ad_platform", "AppLovin"},
                                     {"ad_source", impressionData.NetworkName},
                                     {"ad_unit_name", impressionData.AdUnitIdentifier},
                                     {"ad_format", impressionData.AdFormat},
                                     {"value", revenue},
                                     {"currency", "USD"}};
    FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
    fa.LogEvent("ad_impression", params);
    fa.LogEvent("paid_ad_impression", params);
}

}  // namespace BrimCode::AdsManager
