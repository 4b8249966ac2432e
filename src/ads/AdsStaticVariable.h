// The ad switches: one live read of a remote key per switch (no caching, so a newly activated
// value counts at the next read), with a fixed fallback while the remote configuration is not
// ready; the composite interstitial gate; and the device-local ads-removed state. Keys, in-app
// defaults and not-ready values are the rows of the one table in RemoteSwitch.h.
#pragma once

#include "sdk/ServiceEvent.h"

namespace BrimCode::AdsManager {

class AdsStaticVariable {
public:
    AdsStaticVariable() = delete;

    static bool IsAllInterAllow();
    static bool IsAdmobInterAllow();
    static bool IsMaxInterAllow();
    static bool IsAdsEnabled();
    static float InterBreakTimeDelay();  // seconds of game time between ad breaks
    static bool IsAdBreakEnable();
    static bool InternetCheckPopup();
    static bool EnablePubScale();
    static bool IsEnableRewardBtn();
    static bool IsRewardOnInter();
    static bool IsAdmobPaidEventAllow();
    static bool IsBannerPaidEventAllow();
    static bool IsBigBannerPaidEventAllow();
    static bool IsMenuInter1Show();
    static bool IsMenuInter2Show();
    static bool IsMenuInter3Show();
    static bool IsShufflingInter();
    static bool IsShufflingRewardedVideoInter();
    static bool IsAppOpenAllow();
    static bool IsAppOpenAfterInter();
    static bool IsBigBannerAllow();
    static bool IsBannerAllow();
    static bool IsAdmobBannerAllow();
    static bool IsMaxBannerAllow();
    static bool IsMaxRewardedAllow();
    static bool IsAdmobRewardedAllow();
    static bool IsAdmobRewardedInterAllow();

    // Network reachable, then IsAllInterAllow, then AdMob or MAX interstitials allowed, then
    // IsAdsEnabled; stops at the first that fails.
    static bool IsInterAllow();

    // The ads-removed state, stored on the device; once set it is never cleared.
    static bool IsAllAdsRemoved();
    static bool IsFullScreenAdsRemoved();
    static void PurchaseRemoveAdsSuccessful();

    // Raised by the network managers whenever a full-screen ad closes.
    static sdk::ServiceEvent<>& OnFullScreenAdClose();
};

}  // namespace BrimCode::AdsManager
