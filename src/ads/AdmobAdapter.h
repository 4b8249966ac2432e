// The first network's full-screen formats behind one small surface: a slot per format holds its
// loaded ad; load, ready and show by slot, and the network's answers and ad callbacks turned into
// AdNetworkEvent and handed to their handler on the main thread (AdMainThread). A load's answer
// reaches the handler only while `alive` holds, and only then is its ad kept; the events of a kept
// ad always do, so the handler decides which of them need their owner. The only code that calls
// the network's start-up and its full-screen loads and ads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetworkEvent.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class AdmobAdapter {
public:
    static constexpr int kSlots = 4;
    using Handler = std::function<void(const AdNetworkEvent&)>;  // main thread

    // The test devices, pause on background, and ad events asked for on the main thread.
    static void Configure(const std::vector<std::string>& testDevices);
    // Starts the network; its completion, which comes on the network's thread, reaches
    // `onComplete` on the main thread.
    static void Initialize(std::function<void(const sdk::InitializationStatus&)> onComplete);

    // Destroys the slot's ad, if any.
    void Drop(int slot);
    void Load(int slot, sdk::AdFormat format, const std::string& unit, std::function<bool()> alive, Handler handler);
    bool IsReady(int slot) const;
    // Puts the slot's ad on screen; a rewarded format's earned reward goes to `onReward` as a
    // Reward event.
    void Show(int slot);
    void ShowRewarded(int slot, Handler onReward);

private:
    static void Listen(sdk::FullScreenAd& ad, const std::string& unit, const Handler& handler);

    std::shared_ptr<sdk::FullScreenAd> _ads[kSlots];
};

}  // namespace BrimCode::AdsManager
