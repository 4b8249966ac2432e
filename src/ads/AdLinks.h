// What the lower ad components (the switches, the two network managers) need of the components
// above them (the facade, the loading-ad screen, the ad breaks, the app-open launcher), kept below
// them so that no ad component includes one above it. Each higher component installs its part
// when it wakes and takes it back when it goes; a part not installed does nothing (a reward with
// no facade to grant it is an error in the log). The facade's debug-log line, its Firebase event
// and its app-open-after-interstitial hook live here, and the facade's operations of those names
// forward to them. One value per run; main thread only.
#pragma once

#include <functional>
#include <string>

#include "ads/AdRequests.h"
#include "platform/core/MonoBehaviour.h"
#include "sdk/ServiceEvent.h"

namespace BrimCode::AdsManager {

class AdLinks {
public:
    // The facade's part.
    struct Facade {
        std::function<bool()> adsBlock;   // its isAdsBlock, read live
        std::function<bool()> onlyAdmob;  // its isOnlyAdmob, read live
        // A source's report that its ad earned the request's reward: the facade pays it.
        std::function<void(const AdRequestPtr&)> rewardEarned;
        // A source's one outcome of the request: the facade ends it (and shows the notice that no
        // ad is available when a request for a reward got none).
        std::function<void(const AdRequestPtr&, AdOutcome, AdReason)> outcome;
        std::function<void()> ensureMediationManager;  // the mediation manager, made when missing
        std::function<void()> showMediationBanner;
        std::function<void()> hideMediationBanner;
        std::function<void()> hideAllBanners;
    };
    static void InstallFacade(engine::MonoBehaviour* owner, Facade parts);
    static void RemoveFacade(engine::MonoBehaviour* owner);

    static bool AdsBlock();
    static bool OnlyAdmob();
    // A source's report that its ad earned the reward of `request` (once: the formats' reward
    // guards see to that): the facade pays it.
    static void RewardEarned(const AdRequestPtr& request);
    // A source's outcome of `request`; with no facade the request is still ended.
    static void Outcome(const AdRequestPtr& request, AdOutcome outcome, AdReason reason);
    // The outcome at the close of a full-screen ad: rewarded when its reward was paid, else `unpaid`.
    static void OutcomeOnClose(const AdRequestPtr& request, AdOutcome unpaid, AdReason unpaidReason);
    static void EnsureMediationManager();
    static void ShowMediationBanner();
    static void HideMediationBanner();
    static void HideAllBanners();

    // The ad-break manager's part: restarts the ad breaks after a full-screen ad.
    static void InstallAdBreaks(engine::MonoBehaviour* owner, std::function<void()> resetAdBreaks);
    static void RemoveAdBreaks(engine::MonoBehaviour* owner);
    static void ResetAdBreaks();

    // The app-open launcher's part: its load once the first network is ready, and its test-unit
    // switch.
    static void InstallAppOpenLauncher(engine::MonoBehaviour* owner, std::function<void()> loadAppOpen,
                                       std::function<bool()> isTestAd);
    static void RemoveAppOpenLauncher(engine::MonoBehaviour* owner);
    static void LoadAppOpen();
    // False when there is no launcher.
    static bool AppOpenIsTestAd();

    // The facade's DebugLogs: the line only while debug logs are on.
    static void DebugLogs(const std::string& logs);
    // The facade's FirebaseRegisterEvent: the event only once the service is initialised.
    static void FirebaseRegisterEvent(const std::string& name);
    // The hook the app-open-after-interstitial component registers on.
    static sdk::ServiceEvent<>& CallAppOpenAfterInter();
};

}  // namespace BrimCode::AdsManager
