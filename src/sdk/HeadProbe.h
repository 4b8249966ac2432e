// A HEAD request sent again and again (the reachability probe). It keeps one thread of its own
// between requests, so once the first request has gone out a probe costs the main thread no heap
// allocation. The request goes through the service hub's HTTP client (behind the simulated link).
// When the hub says the simulated link answers the probe (headless runs, see ServiceHub), no
// request goes out and no thread is started: the link's state is the answer.
//
// Timing: an answer is seen at the first done() in a frame after the one the request was sent in.
// On a manual clock (tests, headless runs) that call waits for the answer, within the request's
// time-out, so the answer always lands in the frame after the request and runs repeat; on the
// system clock it never waits.
//
// Main thread, except the probe's own thread. The destructor abandons a request in flight and
// joins the thread, so nothing outlives the owner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sdk {

class HttpClient;

class HeadProbe {
public:
    HeadProbe() = default;
    ~HeadProbe();
    HeadProbe(const HeadProbe&) = delete;
    HeadProbe& operator=(const HeadProbe&) = delete;

    // Sends a HEAD request with a time-out of `timeoutSeconds` of real time. Refused (false)
    // while the previous one has not been answered.
    bool Send(const std::string& url, double timeoutSeconds);
    // True once the request sent last has been answered (see the timing above).
    bool done();
    // The answer: a complete 2xx reply. Meaningful once done().
    bool ok() const { return ok_; }
    bool inFlight() const { return sent_ && !answered_; }

private:
    void Loop();

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<bool> stop_{false};
    bool pending_ = false;   // a request waits for the thread (under m_)
    bool finished_ = false;  // the thread has answered it (under m_)
    std::string url_;        // written on the main thread only while no request is in flight
    double timeout_ = 5;
    std::shared_ptr<HttpClient> http_;
    bool resultOk_ = false;  // under m_

    // Main thread.
    bool sent_ = false;
    bool answered_ = false;
    bool ok_ = false;
    long sentFrame_ = 0;
};

}  // namespace sdk
