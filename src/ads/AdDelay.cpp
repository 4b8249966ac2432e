#include "ads/AdDelay.h"

#include <exception>
#include <string>

#include "ads/AdLinks.h"
#include "ads/AdMainThread.h"
#include "platform/core/Routine.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

namespace BrimCode::AdsManager {

using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {

// The routine is a member of a const object that lives for the whole run: clang 14 built with
// sanitizer coverage cannot emit a coroutine that is a free or static function ("Cannot represent
// a difference across sections"); it never reads the object.
struct DelayedCall {
    engine::Routine Run(std::function<void()> action, float delayTime, AdTimeBase base) const {
        co_await engine::NextFrame{};
        if (base == AdTimeBase::Real)
            co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(delayTime);
        else
            co_await MainThreadDispatcher::GetWaitForSeconds(delayTime);
        if (action) action();
    }
};
constexpr DelayedCall kDelayedCall{};

}  // namespace

bool AdDelay::RunAfterDelay(engine::MonoBehaviour& host, std::function<void()> action, float delayTime, AdTimeBase base,
                            bool skipWhenInactive) {
    if (!engine::FindObjectOfType<MainThreadDispatcher>()) return false;
    try {
        engine::Ref<engine::MonoBehaviour> self(&host);
        AdMainThread::Queue([self, action = std::move(action), delayTime, base, skipWhenInactive]() mutable {
            if (!self) return;
            if (skipWhenInactive && !self->gameObject().activeInHierarchy()) return;
            self->StartCoroutine(kDelayedCall.Run(std::move(action), delayTime, base));
        });
    } catch (const std::exception& e) {
        AdLinks::DebugLogs(std::string(" Exception - ") + e.what());
    }
    return true;
}

}  // namespace BrimCode::AdsManager
