// The component that talks to the mediation network, and the two show decisions every
// full-screen request passes through. The mediation network's own formats are not set up yet, so
// it never has an ad ready: an interstitial request falls back to the first network's
// interstitial and static interstitial, and a rewarded request to the first network's rewarded
// video, its rewarded interstitial, and last an interstitial whose close grants the reward.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/MaxSdk.h"

namespace BrimCode::AdsManager {

class MaxAdsManager : public engine::MonoBehaviour {
public:
    bool isTestEnable = false;  // open the mediation debugger once the network is ready

    // The registered manager, else one found, else a new persistent "MaxAdsManager".
    static MaxAdsManager* Instance();
    // True from showing a full-screen ad until it closes or fails to show.
    static bool& IsInterstialAdPresent();

    // The game's interstitial request: the first ready interstitial of both networks.
    static void ShowInterstitial();
    // An interstitial shown for a reward (its close grants it) or not. When the interstitial
    // switches refuse it, a promised reward is granted at once without an ad.
    void ShowInterstitial(bool isRewardedInterstitial);
    // The game's rewarded request; every path that earns the reward ends in ActionVideo(true).
    void ShowRewardedAd();
    // Interstitial show requests so far (never reset).
    int interFailCounter() const { return _interFailCounter; }
    void ShowBanner();
    void HideBanner();
    // The revenue report of every format of the mediation network.
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::MaxAdInfo& impressionData);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowAdmobRewardedFallback();
    bool IsMaxInterstitialReady() const;
    bool IsMaxRewardedReady() const;

    static engine::StaticHandle<MaxAdsManager> _instance;
    int _interFailCounter = 0;
    bool _isRewardedIntestitial = false;
};

}  // namespace BrimCode::AdsManager
