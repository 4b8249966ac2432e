#include "ads/AdmobManager.h"

#include <charconv>

#include "ads/AdCallController.h"
#include "ads/AdsStaticVariable.h"
#include "analytics/SolarScript.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

StaticHandle<AdmobManager> AdmobManager::_instance;

namespace {
struct AdmobShared {
    bool isInterstialAdPresent = false;
    bool isSdkInitWithDelay = false;
    bool isBigRectBannerHideCall = false;
    std::string appOpenAfterInterId;
};
AdmobShared& Shared() {
    return PerRun<AdmobShared>();
}
}  // namespace

AdmobManager* AdmobManager::Instance() {
    return _instance.GetOrCreate("AdmobManager");
}

void AdmobManager::Awake() {
    _instance.RegisterNewestWins(this);
    // Unit identifiers come from the build settings unless the scene sets them.
    const AdmobUnits& units = ServiceHub::Get().build().admob.units;
    if (admobAppOpenID.empty()) admobAppOpenID = units.appOpen;
    AdmobAppOpenAfterInterId() = units.appOpenAfterInter;
    DontDestroyOnLoad(&gameObject());
}

void AdmobManager::OnDestroy() {
    _instance.Unregister(this);
}

bool& AdmobManager::IsInterstialAdPresent() {
    return Shared().isInterstialAdPresent;
}
bool& AdmobManager::IsSdkInitWithDelay() {
    return Shared().isSdkInitWithDelay;
}
bool& AdmobManager::IsBigRectBannerHideCall() {
    return Shared().isBigRectBannerHideCall;
}
std::string& AdmobManager::AdmobAppOpenAfterInterId() {
    return Shared().appOpenAfterInterId;
}

bool AdmobManager::IsInterstitialReady() {
    return false;
}
bool AdmobManager::IsStaticInterstitialReady() {
    return false;
}
bool AdmobManager::IsRewardedInterstitialReady() {
    return false;
}
bool AdmobManager::IsAdmobRewardedVideoReady() {
    return false;
}
void AdmobManager::ShowInterstitial(bool) {}
void AdmobManager::ShowStaticInterstitial(bool) {}
void AdmobManager::ShowRewardedInterstitial() {}
void AdmobManager::ShowRewardedAdmob() {}
void AdmobManager::ShowBanner() {}
void AdmobManager::HideBanner() {}
void AdmobManager::ShowBigRectbanner() {
    IsBigRectBannerHideCall() = false;
}
void AdmobManager::HideBigRectBanner() {
    IsBigRectBannerHideCall() = true;
}
namespace {
std::string DoubleText(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void AdmobManager::Send_Revenu(const AdValue& value, const std::string& unitName) {
    if (!AdsStaticVariable::IsAdmobPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("Admob_data_block");
        return;
    }
    if (unitName == "Banner" && !AdsStaticVariable::IsBannerPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Banner Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("Banner_data_block");
        return;
    }
    if (unitName == "Big Banner" && !AdsStaticVariable::IsBigBannerPaidEventAllow()) {
        AdCallController::DebugLogs(" Admob Rect Banner Paid Event Blocked: ");
        AdCallController::FirebaseRegisterEvent("BigBanner_data_block");
        return;
    }
    // Micros to dollars in single precision, as the network's own sample code does.
    const double revenue = static_cast<double>(static_cast<float>(value.Value) / 1000000.0f);
    AdCallController::DebugLogs("Admob revenue: " + DoubleText(revenue));
    if (AdCallController::FirebaseInitialized()) {
        const AnalyticsParameters params{{"ad_platform", "admob"}, {"ad_source", "admob"}, {"ad_unit_name", unitName},
                                         {"ad_format", unitName},  {"value", revenue},     {"currency", "USD"}};
        FirebaseAnalytics& fa = ServiceHub::Get().firebaseAnalytics();
        for (const char* name : {"aa_ads_Revenue", "ad_impression", "paid_ad_impression"}) fa.LogEvent(name, params);
    }
    ImpressionAttributes i;
    i.adNetworkPlatform = "Admob";
    i.mediationPlatform = "Admob";
    i.adNetworkADID = unitName;
    i.ecpm = revenue * 1000;
    i.currencyType = "USD";
    BrimCode::SolarEnginAnalytic::SolarScript::ReportImpression(i);
}

}  // namespace BrimCode::AdsManager
