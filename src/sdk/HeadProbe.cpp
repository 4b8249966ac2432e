/*
 * Passes one request at a time from the main thread to a worker through fields guarded by a mutex.
 * Send() fills them and raises pending_; Loop() takes the request, runs the blocking call unlocked
 * and raises finished_; done() then copies the result into the main-thread fields. Until done()
 * has returned true, Send() refuses the next request, so the owner must keep polling it.
 */
#include "sdk/HeadProbe.h"

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedNetwork.h"

namespace sdk {

HeadProbe::~HeadProbe() {
    {
        // Though stop_ is atomic, it is set under the lock: otherwise it could change between the
        // worker's check and its sleep, the notify would be lost and join() would hang.
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool HeadProbe::Send(const std::string& url, double timeoutSeconds) {
    if (inFlight()) return false;
    ServiceHub& hub = ServiceHub::Get();
    const bool fromLink = hub.probeAnsweredByLink();
    {
        std::lock_guard<std::mutex> lock(m_);
        url_.assign(url);  // keeps its storage from one probe to the next
        timeout_ = timeoutSeconds;
        if (fromLink) {
            // Answered here and seen in the next frame, as a sent one would be: no thread, no wait.
            resultOk_ = hub.networkSimulator().linkUp();
            pending_ = false;
            finished_ = true;
        } else {
            http_ = hub.httpShared();
            pending_ = true;
            finished_ = false;
        }
    }
    if (!fromLink) {
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        cv_.notify_all();
    }
    sent_ = true;
    answered_ = false;
    sentFrame_ = engine::CurrentFrame();
    return true;
}

bool HeadProbe::done() {
    if (!sent_) return false;
    if (answered_) return true;
    if (engine::CurrentFrame() == sentFrame_) return false;
    std::unique_lock<std::mutex> lock(m_);
    engine::Engine* e = engine::Engine::TryCurrent();
    // With a time-out of 5 this waits at most 7 seconds; if that runs out, the probe stays in
    // flight and the next call waits again.
    if (e && e->manualClock()) {
        // Bounded by the request's own time-out and a margin for the thread to report.
        const auto bound = std::chrono::duration<double>(timeout_ + 2.0);
        cv_.wait_for(lock, bound, [this] { return finished_; });
    }
    if (!finished_) return false;
    answered_ = true;
    ok_ = resultOk_;
    return true;
}

void HeadProbe::Loop() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) return;
        pending_ = false;
        std::shared_ptr<HttpClient> http = http_;
        const double timeout = timeout_;
        // url_ is read unlocked without a copy because Send() cannot rewrite it before finished_
        // is set.
        lock.unlock();
        const bool ok = http && http->Head(url_, timeout, &stop_).ok;
        lock.lock();
        resultOk_ = ok;
        finished_ = true;
        cv_.notify_all();
    }
}

}  // namespace sdk
