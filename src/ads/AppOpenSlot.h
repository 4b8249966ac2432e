// One placement's app-open ad of the first network: the load, the held ad and the wiring of its
// events, shared by the ad shown at start and on return (AppOpenAdManager) and the one shown after
// a mediated interstitial (AppOpenAfterInter). Loads, shows and events go through AdmobAdapter, so
// every answer and event reaches the slot on the main thread, in the common shape; the opened,
// closed and failed-to-show events reach the placement only while this slot still holds the ad
// that raised them (a replaced or destroyed ad may still report). Paid events are traced and
// reported as "AppOpen" revenue whichever ad they come from.
//
// Trace records (kind "ad", network "admob", format "appOpen", the slot's placement): "show",
// "paid"; the placement writes the others. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class AppOpenSlot {
public:
    struct Handlers {
        std::function<void()> opened;
        std::function<void()> closed;
        std::function<void(const sdk::AdError&)> failedToShow;
    };
    using LoadAnswer = std::function<void(std::shared_ptr<sdk::FullScreenAd>, std::optional<sdk::AdError>)>;

    // `logsEvents`: the impression, click and paid events are written to the debug log too.
    AppOpenSlot(const char* placement, bool logsEvents);

    // Asks the network for an ad of `unit`; `answer` runs on the main thread, unless the slot is
    // gone by then.
    void Load(const std::string& unit, LoadAnswer answer);
    // Holds `ad` (loaded for `unit`) and subscribes its events to `handlers`.
    void Hold(std::shared_ptr<sdk::FullScreenAd> ad, const std::string& unit, Handlers handlers);
    // Destroys the held ad, if any, and forgets it.
    void Drop();
    // Puts the held ad on screen.
    void Show();

    const std::shared_ptr<sdk::FullScreenAd>& ad() const { return state_->ad; }
    const std::string& unit() const { return state_->unit; }
    const char* placement() const { return placement_; }

private:
    struct State {
        std::shared_ptr<sdk::FullScreenAd> ad;
        std::string unit;
    };
    const char* placement_;
    bool logsEvents_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace BrimCode::AdsManager
