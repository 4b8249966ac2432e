/*
 * Wraps work in a closure that remembers the run, the calling thread and the queueing time, then
 * hands it to the dispatcher. When the closure runs, a changed run number drops it; otherwise the
 * hop is published for the length of the call.
 */
#include "ads/AdMainThread.h"

#include <chrono>

#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

namespace BrimCode::AdsManager {

namespace {

// Main thread only: set while a handed-over callback runs.
AdCallbackHop& CurrentHop() {
    static AdCallbackHop hop;
    return hop;
}

}  // namespace

const AdCallbackHop& AdMainThread::Current() { return CurrentHop(); }

void AdMainThread::Queue(std::function<void()> fn) {
    const std::uint64_t run = sdk::ServiceHub::Generation();
    const bool offMain = !sdk::ServiceHub::IsMainThread();
    const auto queuedAt = std::chrono::steady_clock::now();
    BrimCode::MethodDispatcher::MainThreadDispatcher::ExecuteOnMainThread([run, offMain, queuedAt, fn = std::move(fn)] {
        if (run != sdk::ServiceHub::Generation()) return;
        const AdCallbackHop outer = CurrentHop();
        CurrentHop() = {offMain,
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - queuedAt).count()};
        fn();
        CurrentHop() = outer;
    });
}

// An inline call leaves the current hop untouched, so inside a handed-over callback it still reads
// that callback's hop.
void AdMainThread::Run(std::function<void()> fn) {
    if (sdk::ServiceHub::IsMainThread())
        fn();
    else
        Queue(std::move(fn));
}

}  // namespace BrimCode::AdsManager
