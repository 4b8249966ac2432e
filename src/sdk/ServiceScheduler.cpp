#include "sdk/ServiceScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"

namespace sdk {

using namespace engine;

namespace {
// Slack on top of a request's own time-out before the frame stops waiting for it.
constexpr auto kRequestSlack = std::chrono::seconds(2);
// A worker callback that has not returned after this long is reported (it keeps its thread).
constexpr auto kWorkerReport = std::chrono::seconds(5);
// How often a frame waiting for requests asks whether the run is to stop (wall time).
constexpr auto kStopPoll = std::chrono::milliseconds(20);
}  // namespace

ServiceScheduler::ServiceScheduler() = default;

ServiceScheduler::~ServiceScheduler() { Stop(); }

// The poster_ is new for each run, so a weak pointer that expired with an earlier run is not
// revived. A running worker_ must have been joined by Stop first: assigning to a joinable
// std::thread ends the process.
void ServiceScheduler::Start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        stopWork_ = false;
        poster_ = std::make_shared<MainThreadPost>([this](std::function<void()> fn) { PostMain(std::move(fn)); });
    }
    {
        std::lock_guard<std::mutex> lock(workerMutex_);
        workerStop_ = false;
    }
    worker_ = std::thread([this] { WorkerLoop(); });
}

void ServiceScheduler::Stop() {
    std::vector<Work> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        stopWork_ = true;
        ++epoch_;
        // The request threads are taken out under the lock but joined without it: each needs
        // mutex_ to mark itself done, so joining while holding it would deadlock.
        work.swap(work_);
    }
    {
        std::lock_guard<std::mutex> lock(workerMutex_);
        workerStop_ = true;
    }
    workerWake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& w : work)
        if (w.thread.joinable()) w.thread.join();
    {
        std::lock_guard<std::mutex> lock(workerMutex_);
        workerItem_ = nullptr;
        workerHasItem_ = false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    poster_.reset();
    mainQueue_.clear();
    timed_.clear();
}

std::weak_ptr<MainThreadPost> ServiceScheduler::poster() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return poster_;
}

void ServiceScheduler::PostMain(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    mainQueue_.push_back(std::move(fn));
}

void ServiceScheduler::Schedule(double delaySeconds, Delivery where, std::function<void()> fn) {
    // NaN and negative delays are due at once; the order of scheduling still holds.
    const double delay = delaySeconds > 0 ? delaySeconds : 0.0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    // The due time stays open because no engine clock reading is at hand here; Update fills it in.
    // With a delay of 0.5 and a next update at 10.0, the timer is due at 10.5.
    timed_.push_back(Timed{delay, 0, false, nextOrder_++, where, std::move(fn)});
}

void ServiceScheduler::RunDetachedWork(double timeoutSeconds, std::function<void(const std::atomic<bool>&)> fn) {
    // Written as a negation so that NaN also becomes 0; the cap below keeps infinity and huge
    // values out of the clock arithmetic. A time-out of 30 gives a wait bound 32 s from now.
    if (!(timeoutSeconds >= 0)) timeoutSeconds = 0;
    if (timeoutSeconds > 3600) timeoutSeconds = 3600;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    auto done = std::make_shared<std::atomic<bool>>(false);
    const auto bound =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeoutSeconds)) +
        kRequestSlack;
    std::atomic<bool>* stop = &stopWork_;
    // An exception must not leave the thread (that would end the process); it becomes an
    // error line on the main thread instead.
    work_.push_back(Work{std::thread([this, fn = std::move(fn), done, stop] {
                             try {
                                 fn(*stop);
                             } catch (const std::exception& e) {
                                 std::string what = e.what();
                                 PostMain([what] { Debug::LogError("Service work failed: " + what); });
                             } catch (...) {
                                 PostMain([] { Debug::LogError("Service work failed: unknown exception"); });
                             }
                             {
                                 // Marking done under mutex_ keeps WaitForRequests from testing
                                 // the flag and then missing the wake-up. RunDetachedWork also
                                 // holds this lock until the entry is in work_, so even instant
                                 // work cannot finish before it is listed.
                                 std::lock_guard<std::mutex> l(mutex_);
                                 *done = true;
                             }
                             workFinished_.notify_all();
                         }),
                         done, bound});
}

void ServiceScheduler::WorkerLoop() {
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock<std::mutex> lock(workerMutex_);
            workerWake_.wait(lock, [this] { return workerStop_ || workerHasItem_; });
            if (workerStop_) return;
            fn = std::move(workerItem_);
            workerItem_ = nullptr;
            workerHasItem_ = false;
            // Set under the same lock that clears workerHasItem_, so RunOnWorker cannot see both
            // false while the callback is about to start.
            workerBusy_ = true;
        }
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            std::string what = e.what();
            PostMain([what] { Debug::LogError("Service callback failed on the service thread: " + what); });
        } catch (...) {
            PostMain([] { Debug::LogError("Service callback failed on the service thread: unknown exception"); });
        }
        fn = nullptr;  // captured state goes on this thread, before the update goes on
        {
            std::lock_guard<std::mutex> lock(workerMutex_);
            workerBusy_ = false;
        }
        workerIdle_.notify_all();
    }
}

// Hands `fn` to the worker and waits until it has run there.
void ServiceScheduler::RunOnWorker(std::function<void()>& fn) {
    std::unique_lock<std::mutex> lock(workerMutex_);
    if (workerStop_) return;
    workerItem_ = std::move(fn);
    workerHasItem_ = true;
    workerWake_.notify_one();
    auto idle = [this] { return workerStop_ || (!workerHasItem_ && !workerBusy_); };
    // A late callback is reported once, then waited for without a bound: going on would let the
    // frame overtake work that must land in it.
    if (!workerIdle_.wait_for(lock, kWorkerReport, idle)) {
        Debug::LogError("Service thread: a callback has not returned after 5 s of wall time; the frame waits for it");
        workerIdle_.wait(lock, idle);
    }
}

void ServiceScheduler::WaitForRequests(const std::function<bool()>& stopPending) {
    std::unique_lock<std::mutex> lock(mutex_);
    // By index: the lock is let go while waiting, and another thread may append meanwhile.
    for (std::size_t i = 0; i < work_.size(); ++i) {
        if (work_[i].waitedOut) continue;
        const std::shared_ptr<std::atomic<bool>> done = work_[i].done;
        const auto until = work_[i].waitUntil;
        // In slices, so a stop request (a signal: nothing can notify this wait) is seen soon.
        bool finished = done->load();
        while (!finished && std::chrono::steady_clock::now() < until) {
            if (stopPending) {
                lock.unlock();
                const bool stop = stopPending();
                lock.lock();
                if (stop) return;
            }
            finished = workFinished_.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + kStopPoll),
                                                [&done] { return done->load(); });
        }
        if (!finished) {
            work_[i].waitedOut = true;
            Debug::LogError(
                "Service request: no answer within its time-out; the frame goes on without it, so this run "
                "may not repeat");
        }
    }
}

void ServiceScheduler::ReapFinishedWork() {
    std::vector<Work> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (work_.empty()) return;
        // Unfinished entries go to the front; the finished ones are moved out, to be joined after
        // the lock is released.
        auto split = std::partition(work_.begin(), work_.end(), [](const Work& w) { return !*w.done; });
        for (auto it = split; it != work_.end(); ++it) finished.push_back(std::move(*it));
        work_.erase(split, work_.end());
    }
    for (auto& w : finished)
        if (w.thread.joinable()) w.thread.join();
}

// A failing callback is logged and the rest of the pass goes on.
void ServiceScheduler::RunGuarded(const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Service callback failed: ") + e.what());
    } catch (...) {
        Debug::LogError("Service callback failed: unknown exception");
    }
}

void ServiceScheduler::Update(double now, bool waitForRequests, const std::function<bool()>& stopPending) {
    if (waitForRequests) WaitForRequests(stopPending);
    ReapFinishedWork();
    std::uint64_t epoch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        epoch = epoch_;
        // Place new timers and move the due ones out, keeping the rest in order, in place.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < timed_.size(); ++i) {
            Timed& t = timed_[i];
            if (!t.placed) {
                t.due = now + t.delay;
                t.placed = true;
            }
            if (t.due <= now)
                due_.push_back(std::move(t));
            else if (keep != i)
                timed_[keep++] = std::move(t);
            else
                ++keep;
        }
        timed_.resize(keep);
    }
    // Due time, then order of scheduling: a total order, so the sort needs no buffer.
    std::sort(due_.begin(), due_.end(),
              [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    auto stopped = [this, epoch] {
        std::lock_guard<std::mutex> lock(mutex_);
        return epoch_ != epoch;
    };
    bool halted = false;
    for (auto& t : due_) {
        if (t.where == Delivery::MainThread)
            RunGuarded(t.fn);
        else
            RunOnWorker(t.fn);
        if (stopped()) {
            halted = true;
            break;
        }
    }
    due_.clear();
    if (halted) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mainRunning_.swap(mainQueue_);
    }
    for (auto& fn : mainRunning_) {
        RunGuarded(fn);
        if (stopped()) break;
    }
    mainRunning_.clear();
}

// Takes the two locks one after the other, never both, so the sum is a snapshot that may be
// outdated on return.
std::size_t ServiceScheduler::PendingWork() const {
    std::size_t n = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& w : work_)
            if (!*w.done) ++n;
        n += mainQueue_.size() + timed_.size();
    }
    std::lock_guard<std::mutex> lock(workerMutex_);
    return n + (workerHasItem_ ? 1 : 0) + (workerBusy_ ? 1 : 0);
}

}  // namespace sdk
