// The mediation network's full-screen formats behind one small surface: load, ready and show by
// format and unit, and the network's callbacks turned into AdNetworkEvent and handed to their owner
// on the main thread (AdMainThread), never to an owner gone by then. The only code that calls the
// network's full-screen operations.
#pragma once

#include <functional>
#include <string>

#include "ads/AdMainThread.h"
#include "ads/AdNetworkEvent.h"

namespace BrimCode::AdsManager {

class MaxAdapter {
public:
    enum class Format { Interstitial, Rewarded };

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

private:
    // Called on the thread the network raised its event on.
    using Sink = std::function<void(AdNetworkEvent)>;
    void Listen(Format f, Sink sink);

    bool _subscribed[2] = {false, false};
};

}  // namespace BrimCode::AdsManager
