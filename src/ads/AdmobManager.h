// The component that talks to the first ad network. Only its links are here so far: the handle,
// the shared flags and the operations the other ad components call. Until the network side is
// wired, every readiness query answers "nothing ready" and the show and banner operations do
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class AdmobManager : public engine::MonoBehaviour {
public:
    std::string admobAppOpenID;  // build setting: the app-open unit of the launcher

    // The registered manager (newest wins), else one found, else a new persistent "AdmobManager".
    static AdmobManager* Instance();

    // True from showing a full-screen ad until it closes or fails to show.
    static bool& IsInterstialAdPresent();
    // True once the manager's 10-s start timer (game time) has fired.
    static bool& IsSdkInitWithDelay();
    // True when the last big-banner call was a hide.
    static bool& IsBigRectBannerHideCall();
    // The app-open unit of the after-interstitial placement.
    static std::string& AdmobAppOpenAfterInterId();

    static bool IsInterstitialReady();
    static bool IsStaticInterstitialReady();
    static bool IsRewardedInterstitialReady();
    static bool IsAdmobRewardedVideoReady();
    static void ShowInterstitial(bool IsRewarded);
    static void ShowStaticInterstitial(bool isRewarded);
    static void ShowRewardedInterstitial();
    static void ShowRewardedAdmob();
    static void ShowBanner();
    static void HideBanner();
    static void ShowBigRectbanner();
    static void HideBigRectBanner();
    // One paid event of an ad of this network under the unit name.
    static void Send_Revenu(const sdk::AdValue& value, const std::string& unitName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::StaticHandle<AdmobManager> _instance;
};

}  // namespace BrimCode::AdsManager
