// The first network's full-screen formats behind one small surface: a slot per format holds its
// loaded ad; load, ready and show by slot, and the network's answers and ad callbacks turned into
// AdNetworkEvent and handed to their handler on the main thread (AdMainThread). A load's answer
// reaches the handler only while `alive` holds, and only then is its ad kept; the events of a kept
// ad always do, so the handler decides which of them need their owner. The two banner views live
// here as well, a slot each: made, loaded, shown, hidden and destroyed by slot, their events handed
// over the same way while the view is still its slot's; the app-open loads and ads, which their
// placements hold. The only code that calls the network's start-up, its full-screen loads and ads,
// and its banner views.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdNetworkEvent.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class AdmobAdapter {
public:
    static constexpr int kSlots = 4;
    enum class Banner { Small, Big };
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

    // The app-open ads, which their placement holds itself: a load's answer (the ad, or the
    // network's error) reaches `answer` on the main thread while `alive` holds; a held ad's events
    // reach `handler` on the main thread, in the common shape.
    using AppOpenAnswer = std::function<void(std::shared_ptr<sdk::FullScreenAd>, std::optional<sdk::AdError>)>;
    static void LoadAppOpen(const std::string& unit, std::function<bool()> alive, AppOpenAnswer answer);
    static void ListenAppOpen(sdk::FullScreenAd& ad, const std::string& unit, Handler handler);
    static void ShowAppOpen(sdk::FullScreenAd& ad) { ad.Show(); }

    // Makes the banner anew in its slot (the old view destroyed first) and hears its events: each
    // reaches `handler` on the main thread while this view is still the slot's; one of a view since
    // replaced or destroyed, whose load was still in flight, reaches `onReplaced` instead.
    void CreateBanner(Banner b, const std::string& unit, sdk::AdSize size, sdk::AdPosition position, Handler handler,
                      std::function<void()> onReplaced);
    // Each of these does nothing while the slot holds no view.
    void LoadBanner(Banner b);
    void ShowBanner(Banner b);
    void HideBanner(Banner b);
    void DestroyBanner(Banner b);
    // The slot's view, empty until made: for reading its state only.
    std::shared_ptr<sdk::BannerView> BannerView(Banner b) const;

private:
    struct BannerSlots {
        std::shared_ptr<sdk::BannerView> views[2];
    };
    static void Listen(sdk::FullScreenAd& ad, const std::string& unit, const Handler& handler);

    std::shared_ptr<sdk::FullScreenAd> _ads[kSlots];
    // Shared with the views' callbacks, which find through it whether their view is still current.
    std::shared_ptr<BannerSlots> _banners = std::make_shared<BannerSlots>();
};

}  // namespace BrimCode::AdsManager
