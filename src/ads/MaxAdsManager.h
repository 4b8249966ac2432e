// The component that talks to the mediation network. Only its links are here so far: the
// handle, the shared flag and the operations the facade and the other ad components call. Until
// the network side is wired, a rewarded request finds nothing to show (and grants nothing).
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
    // The game's rewarded request; every path that earns the reward ends in ActionVideo(true).
    void ShowRewardedAd();
    void ShowBanner();
    void HideBanner();
    // The revenue report of every format of the mediation network.
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::MaxAdInfo& impressionData);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::StaticHandle<MaxAdsManager> _instance;
};

}  // namespace BrimCode::AdsManager
