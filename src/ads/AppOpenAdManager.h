// The resume-time app-open ad of the first network: one held ad, a fresh load that replaces it,
// the show attempt with its guards, and the ad's callbacks. A plain object, one per run, owned by
// nothing in the scene (the launcher only holds the pointer). Main thread only: the ad's events
// are moved there before they touch it.
//
// States: empty, loading, holding an ad, showing. A load replaces whatever is held; its failure
// leaves the manager empty until the next show attempt, which loads again. While its own ad is on
// screen the manager does not reload (a reload would destroy that ad), and while an app-open ad
// of either placement is on screen a show attempt neither shows nor reloads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/AppOpenSlot.h"
#include "sdk/AdmobSdk.h"

class AppOpenAdManager {
public:
    // The run's manager, made on first use.
    static AppOpenAdManager* Instance();

    // Destroys the held ad and loads a fresh one, when the network is reachable and the switches
    // allow app-open ads.
    void LoadAppOpen();
    // The show attempt on game start and on return to the foreground.
    void ShowAdIfAvailable();
    // An ad is held.
    bool IsAdAvailable() const { return static_cast<bool>(_slot.ad()); }
    void DestroyAppOpenAd();
    // From the show call until the ad closes or fails to show.
    bool IsShowing() const { return _isShowing; }
    // The unit of the last load ("" before any).
    const std::string& unit() const { return _unit; }

private:
    void OnLoaded(std::uint64_t load, std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error);
    void OnOpened();
    void OnClosed();
    void OnFailedToShow(const sdk::AdError& error);

    static constexpr const char* kPlacement = "resume";  // in the trace
    BrimCode::AdsManager::AppOpenSlot _slot{kPlacement, false};
    std::string _unit;
    std::uint64_t _load = 0;  // the latest load; an earlier one's answer is dropped
    bool _isShowing = false;
};
