// The mediation network behind one small surface: its start-up and mediation debugger; load, ready
// and show of the full-screen formats by format and unit; the banner's creation, show and hide; and
// the network's callbacks turned into AdNetworkEvent and handed to their owner on the main thread
// (AdMainThread), never to an owner gone by then. The only code of the ad managers that calls the
// network.
#pragma once

#include <functional>
#include <string>

#include "ads/AdMainThread.h"
#include "ads/AdNetworkEvent.h"
#include "sdk/MaxSdk.h"

namespace BrimCode::AdsManager {

class MaxAdapter {
public:
    enum class Format { Interstitial, Rewarded };

    // Sets the key (a secret: never logged) and the network's own logging, then starts it.
    void Initialize(const std::string& sdkKey, bool verboseLogging);
    static void ShowMediationDebugger();

    void Load(Format f, const std::string& unit);
    bool IsReady(Format f, const std::string& unit) const;
    void Show(Format f, const std::string& unit, const std::string& placement);

    // Hears a format's events from now on, each handed to owner's handler on the main thread. A
    // format is heard once: a second call does nothing.
    template <class T>
    void Subscribe(Format f, engine::Ref<T> owner, void (T::*handler)(Format, const AdNetworkEvent&)) {
        const auto on = AdMainThread::For(owner);
        Listen(f, [on, f, handler](AdNetworkEvent e) {
            on([f, handler, e = std::move(e)](T& target) { (target.*handler)(f, e); });
        });
    }
    bool IsSubscribed(Format f) const { return _subscribed[static_cast<int>(f)]; }

    // The network's report of its start-up, heard once as the formats are.
    template <class T>
    void SubscribeInitialized(engine::Ref<T> owner, void (T::*handler)()) {
        const auto on = AdMainThread::For(owner);
        ListenInitialized([on, handler] { on([handler](T& target) { (target.*handler)(); }); });
    }

    // The banner, made anew: adaptive, on a black background.
    void CreateBanner(const std::string& unit, sdk::MaxBannerPosition position);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    // The banner's events (loaded, failed to load, paid, collapsed, expanded), heard once.
    template <class T>
    void SubscribeBanner(engine::Ref<T> owner, void (T::*handler)(const AdNetworkEvent&)) {
        const auto on = AdMainThread::For(owner);
        ListenBanner(
            [on, handler](AdNetworkEvent e) { on([handler, e = std::move(e)](T& target) { (target.*handler)(e); }); });
    }

private:
    // Called on the thread the network raised its event on.
    using Sink = std::function<void(AdNetworkEvent)>;
    void Listen(Format f, Sink sink);
    void ListenInitialized(std::function<void()> sink);
    void ListenBanner(Sink sink);

    bool _subscribed[2] = {false, false};
    bool _initSubscribed = false;
    bool _bannerSubscribed = false;
};

}  // namespace BrimCode::AdsManager
