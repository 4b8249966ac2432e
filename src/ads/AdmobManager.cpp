#include "ads/AdmobManager.h"

#include "platform/services/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace engine;

StaticHandle<AdmobManager> AdmobManager::_instance;

namespace {
struct AdmobShared {
    bool isInterstialAdPresent = false;
    bool isSdkInitWithDelay = false;
    bool isBigRectBannerHideCall = false;
    std::string appOpenAfterInterId;
};
AdmobShared& Shared() { return PerRun<AdmobShared>(); }
}  // namespace

AdmobManager* AdmobManager::Instance() { return _instance.GetOrCreate("AdmobManager"); }

void AdmobManager::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void AdmobManager::OnDestroy() { _instance.Unregister(this); }

bool& AdmobManager::IsInterstialAdPresent() { return Shared().isInterstialAdPresent; }
bool& AdmobManager::IsSdkInitWithDelay() { return Shared().isSdkInitWithDelay; }
bool& AdmobManager::IsBigRectBannerHideCall() { return Shared().isBigRectBannerHideCall; }
std::string& AdmobManager::AdmobAppOpenAfterInterId() { return Shared().appOpenAfterInterId; }

bool AdmobManager::IsInterstitialReady() { return false; }
bool AdmobManager::IsStaticInterstitialReady() { return false; }
bool AdmobManager::IsRewardedInterstitialReady() { return false; }
bool AdmobManager::IsAdmobRewardedVideoReady() { return false; }
void AdmobManager::ShowInterstitial(bool) {}
void AdmobManager::ShowStaticInterstitial(bool) {}
void AdmobManager::ShowRewardedInterstitial() {}
void AdmobManager::ShowRewardedAdmob() {}
void AdmobManager::ShowBanner() {}
void AdmobManager::HideBanner() {}
void AdmobManager::ShowBigRectbanner() { IsBigRectBannerHideCall() = false; }
void AdmobManager::HideBigRectBanner() { IsBigRectBannerHideCall() = true; }
void AdmobManager::Send_Revenu(const AdValue&, const std::string&) {}

}  // namespace BrimCode::AdsManager
