#include "ads/AdsStaticVariable.h"

#include "ads/AdCallController.h"
#include "ads/AdmobManager.h"
#include "ads/MaxAdsManager.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/Firebase.h"
#include "platform/app/Network.h"
#include "sdk/ServiceHub.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

namespace {

bool Switch(const char* key, bool notReady) {
    if (!AdCallController::FirebaseInitialized()) return notReady;
    return ServiceHub::Get().remoteConfig().GetValue(key).BooleanValue();
}

struct FullScreenAdClose {
    ServiceEvent<> hook;
};

}  // namespace

bool AdsStaticVariable::IsAllInterAllow() {
    return Switch("InterAllow", true);
}
bool AdsStaticVariable::IsAdmobInterAllow() {
    return Switch("AdmobInterAllow", true);
}
bool AdsStaticVariable::IsMaxInterAllow() {
    return Switch("MaxInterAllow", true);
}
bool AdsStaticVariable::IsAdsEnabled() {
    return Switch("IsAdsEnabled", true);
}
float AdsStaticVariable::InterBreakTimeDelay() {
    if (!AdCallController::FirebaseInitialized()) return 40.0f;
    return static_cast<float>(ServiceHub::Get().remoteConfig().GetValue("InterBreakTimeDelay").DoubleValue());
}
bool AdsStaticVariable::IsAdBreakEnable() {
    return Switch("IsAdBreakEnable", false);
}
bool AdsStaticVariable::InternetCheckPopup() {
    return Switch("InternetCheckPopup", true);
}
bool AdsStaticVariable::EnablePubScale() {
    return Switch("EnablePubScale", true);
}
bool AdsStaticVariable::IsEnableRewardBtn() {
    return Switch("EnableRewardBtn", true);
}
bool AdsStaticVariable::IsRewardOnInter() {
    return Switch("IsRewardOnInter", true);
}
bool AdsStaticVariable::IsAdmobPaidEventAllow() {
    return Switch("IsAdmobPaidEventAllow", true);
}
bool AdsStaticVariable::IsBannerPaidEventAllow() {
    return Switch("IsBannerPaidEventAllow", true);
}
bool AdsStaticVariable::IsBigBannerPaidEventAllow() {
    return Switch("IsBigBannerPaidEventAllow", true);
}
bool AdsStaticVariable::IsMenuInter1Show() {
    return Switch("IsMenuInter1Show", true);
}
bool AdsStaticVariable::IsMenuInter2Show() {
    return Switch("IsMenuInter2Show", true);
}
bool AdsStaticVariable::IsMenuInter3Show() {
    return Switch("IsMenuInter3Show", true);
}
bool AdsStaticVariable::IsShufflingInter() {
    return Switch("IsShufflingInter", true);
}
bool AdsStaticVariable::IsShufflingRewardedVideoInter() {
    return Switch("IsShuffleRewardVideoInter", true);
}
bool AdsStaticVariable::IsAppOpenAllow() {
    return Switch("AppOpenAllow", true);
}
bool AdsStaticVariable::IsAppOpenAfterInter() {
    return Switch("AppOpenAfterInter", true);
}
bool AdsStaticVariable::IsBigBannerAllow() {
    return Switch("BigBannerAllow", true);
}
bool AdsStaticVariable::IsBannerAllow() {
    return Switch("BannerAllow", true);
}
bool AdsStaticVariable::IsAdmobBannerAllow() {
    return Switch("AdmobBannerAllow", true);
}
bool AdsStaticVariable::IsMaxBannerAllow() {
    return Switch("MaxBannerAllow", true);
}
bool AdsStaticVariable::IsMaxRewardedAllow() {
    return Switch("IsMaxRewardedAllow", true);
}
bool AdsStaticVariable::IsAdmobRewardedAllow() {
    return Switch("IsAdmobRewardedAllow", true);
}
bool AdsStaticVariable::IsAdmobRewardedInterAllow() {
    return Switch("IsAdmobRewardedInterAllow", true);
}

bool AdsStaticVariable::IsInterAllow() {
    if (!Network::IsReachable()) return false;
    if (!IsAllInterAllow()) return false;
    if (!IsAdmobInterAllow() && !IsMaxInterAllow()) return false;
    return IsAdsEnabled();
}

bool AdsStaticVariable::IsAllAdsRemoved() {
    return PlayerPrefs::GetInt("RemoveAllAdsPurchased", 0) == 1;
}

bool AdsStaticVariable::IsFullScreenAdsRemoved() {
    return AdCallController::Instance()->isAdsBlock || PlayerPrefs::GetInt("RemoveAdsPurchased", 0) == 1;
}

void AdsStaticVariable::PurchaseRemoveAdsSuccessful() {
    PlayerPrefs::SetInt("RemoveAdsPurchased", 1);
    PlayerPrefs::SetInt("RemoveAllAdsPurchased", 1);
    // A paid purchase must not wait for the next pause or quit to reach the disk.
    PlayerPrefs::Save();
    MaxAdsManager::Instance()->HideBanner();
    AdmobManager::HideBanner();
}

ServiceEvent<>& AdsStaticVariable::OnFullScreenAdClose() {
    return PerRun<FullScreenAdClose>().hook;
}

}  // namespace BrimCode::AdsManager
