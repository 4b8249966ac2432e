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

#include "platform/core/MonoBehaviour.h"
#include "sdk/ServiceEvent.h"

namespace BrimCode::AdsManager {

class AdLinks {
public:
    // The facade's part.
    struct Facade {
        std::function<bool()> adsBlock;   // its isAdsBlock, read live
        std::function<bool()> onlyAdmob;  // its isOnlyAdmob, read live
        std::function<void(bool)> actionVideo;
        std::function<void()> noAdNotice;              // the loading-ad screen's notice that no ad is available
        std::function<void()> ensureMediationManager;  // the mediation manager, made when missing
        std::function<void()> showMediationBanner;
        std::function<void()> hideMediationBanner;
        std::function<void()> hideAllBanners;
    };
    static void InstallFacade(engine::MonoBehaviour* owner, Facade parts);
    static void RemoveFacade(engine::MonoBehaviour* owner);

    static bool AdsBlock();
    static bool OnlyAdmob();
    // A network manager's report that a reward was earned (the facade grants it).
    static void ActionVideo(bool value);
    static void NoAdNotice();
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
