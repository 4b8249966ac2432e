/*
 * Hands work to the main-thread dispatcher, stamped with the hub's generation number at queueing
 * time; the stamp is compared again when the work's turn comes, and a mismatch skips the call.
 */
#include "ads/AdMainThread.h"

#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

namespace BrimCode::AdsManager {

void AdMainThread::Queue(std::function<void()> fn) {
    const std::uint64_t run = sdk::ServiceHub::Generation();
    BrimCode::MethodDispatcher::MainThreadDispatcher::ExecuteOnMainThread([run, fn = std::move(fn)] {
        if (run == sdk::ServiceHub::Generation()) fn();
    });
}

void AdMainThread::Run(std::function<void()> fn) {
    if (sdk::ServiceHub::IsMainThread())
        fn();
    else
        Queue(std::move(fn));
}

}  // namespace BrimCode::AdsManager
