#include "ads/MaxAdsManager.h"

#include "platform/services/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace engine;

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

void MaxAdsManager::ShowInterstitial() {}
void MaxAdsManager::ShowRewardedAd() {}
void MaxAdsManager::ShowBanner() {}
void MaxAdsManager::HideBanner() {}

}  // namespace BrimCode::AdsManager
