#include "sdk/ServiceHub.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "sdk/HttpClient.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedGameAnalytics.h"
#include "sdk/SimulatedMax.h"
#include "sdk/SimulatedSolarEngine.h"

namespace sdk {

using namespace engine;

namespace {
// The thread that runs the frames; set by the hub, which the main thread creates.
std::atomic<std::thread::id>& MainThreadId() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}
std::atomic<std::uint64_t>& GenerationCounter() {
    static std::atomic<std::uint64_t> n{0};
    return n;
}
}  // namespace

ServiceHub::ServiceHub() {
    MainThreadId() = std::this_thread::get_id();
    ++GenerationCounter();
    BuildServices();
    StartThreads();
}

ServiceHub::~ServiceHub() {
    ++GenerationCounter();
    StopAll();
    bindings_ = {};
}

ServiceHub& ServiceHub::Get() {
    Engine& e = Engine::Current();
    if (ServiceHub* h = e.GetSystem<ServiceHub>()) return *h;
    ServiceHub* h = e.GetOrAddSystem<ServiceHub>();
    std::filesystem::path dir = DefaultConfigDir();
    h->Configure(LoadBuildSettings(dir / "build_settings.json"), LoadSimulationSettings(dir / "simulation.json"));
    return *h;
}

std::uint64_t ServiceHub::Generation() {
    return GenerationCounter().load();
}

bool ServiceHub::IsMainThread() {
    return std::this_thread::get_id() == MainThreadId().load();
}

void ServiceHub::Configure(BuildSettings build, SimulationSettings sim) {
    StopAll();
    build_ = std::move(build);
    sim_ = std::move(sim);
    BuildServices();
    StartThreads();
}

void ServiceHub::BuildServices() {
    // The old services go first: nothing of theirs may be queued any more (StopAll cleared it).
    max_.reset();
    admob_.reset();
    solar_.reset();
    gameAnalytics_.reset();
    firebase_.reset();
    http_ = MakeCurlHttpClient();
    std::filesystem::path file;
    if (Engine* e = Engine::TryCurrent(); e && !e->settings().dataDir.empty())
        file = e->settings().dataDir / "analytics.jsonl";
    analytics_ = std::make_unique<AnalyticsSink>(file);
    firebase_ = std::make_unique<SimulatedFirebase>(*this, build_, sim_.firebase);
    gameAnalytics_ = std::make_unique<SimulatedGameAnalytics>(*this);
    solar_ = std::make_unique<SimulatedSolarEngine>(*this, sim_.solarEngine);
    admob_ = std::make_unique<SimulatedAdmob>(*this, sim_.admob, sim_.seed);
    max_ = std::make_unique<SimulatedMax>(*this, sim_.max, sim_.seed);
}

FirebaseApp& ServiceHub::firebaseApp() {
    return bindings_.firebaseApp ? *bindings_.firebaseApp : *firebase_;
}
FirebaseAnalytics& ServiceHub::firebaseAnalytics() {
    return bindings_.firebaseAnalytics ? *bindings_.firebaseAnalytics : *firebase_;
}
FirebaseRemoteConfig& ServiceHub::remoteConfig() {
    return bindings_.remoteConfig ? *bindings_.remoteConfig : *firebase_;
}
GameAnalyticsSdk& ServiceHub::gameAnalytics() {
    return bindings_.gameAnalytics ? *bindings_.gameAnalytics : *gameAnalytics_;
}
SolarEngineSdk& ServiceHub::solarEngine() {
    return bindings_.solarEngine ? *bindings_.solarEngine : *solar_;
}
AdmobSdk& ServiceHub::admob() {
    return bindings_.admob ? *bindings_.admob : *admob_;
}
MaxSdk& ServiceHub::max() {
    return bindings_.max ? *bindings_.max : *max_;
}
HttpClient& ServiceHub::http() {
    return *http_;
}
AnalyticsSink& ServiceHub::analytics() {
    return *analytics_;
}

std::shared_ptr<HttpClient> ServiceHub::httpShared() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return http_;
}

void ServiceHub::SetHttpClient(std::unique_ptr<HttpClient> client) {
    if (!client) return;
    std::lock_guard<std::mutex> lock(mutex_);
    http_ = std::move(client);
}

void ServiceHub::StartThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    stopWork_ = false;
    poster_ = std::make_shared<MainThreadPost>([this](std::function<void()> fn) { PostMain(std::move(fn)); });
    worker_ = std::thread([this] { WorkerLoop(); });
}

void ServiceHub::StopAll() {
    std::vector<Work> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        stopWork_ = true;
        work.swap(work_);
    }
    workerWake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& w : work)
        if (w.thread.joinable()) w.thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    poster_.reset();
    mainQueue_.clear();
    timed_.clear();
    workerQueue_.clear();
}

void ServiceHub::WorkerLoop() {
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workerWake_.wait(lock, [this] { return stopping_ || !workerQueue_.empty(); });
            if (stopping_) return;
            fn = std::move(workerQueue_.front());
            workerQueue_.pop_front();
            ++workerBusy_;
        }
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            std::string what = e.what();
            PostMain([what] { Debug::LogError("Service callback failed on the service thread: " + what); });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --workerBusy_;
    }
}

void ServiceHub::PostMain(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    mainQueue_.push_back(std::move(fn));
}

void ServiceHub::Schedule(double delaySeconds, Delivery where, std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    timed_.push_back(Timed{std::max(0.0, delaySeconds), 0, false, nextOrder_++, where, std::move(fn)});
}

void ServiceHub::RunDetachedWork(std::function<void(const std::atomic<bool>&)> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    auto done = std::make_shared<std::atomic<bool>>(false);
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
                             *done = true;
                         }),
                         done});
}

void ServiceHub::RecordAnalytics(std::string service, std::string call, std::string name, AnalyticsParameters params) {
    if (IsMainThread()) {
        analytics_->Write(std::move(service), std::move(call), std::move(name), std::move(params));
        return;
    }
    AnalyticsSink* sink = analytics_.get();
    PostMain([sink, service = std::move(service), call = std::move(call), name = std::move(name),
              params = std::move(params)]() mutable {
        sink->Write(std::move(service), std::move(call), std::move(name), std::move(params));
    });
}

std::size_t ServiceHub::PendingWork() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t running = 0;
    for (auto& w : work_)
        if (!*w.done) ++running;
    return mainQueue_.size() + timed_.size() + workerQueue_.size() + static_cast<std::size_t>(workerBusy_) + running;
}

void ServiceHub::ReapFinishedWork() {
    std::vector<Work> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto split = std::stable_partition(work_.begin(), work_.end(), [](const Work& w) { return !*w.done; });
        for (auto it = split; it != work_.end(); ++it) finished.push_back(std::move(*it));
        work_.erase(split, work_.end());
    }
    for (auto& w : finished)
        if (w.thread.joinable()) w.thread.join();
}

// A failing callback is logged and the rest of the pass goes on.
void ServiceHub::RunGuarded(const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Service callback failed: ") + e.what());
    }
}

void ServiceHub::Update() {
    const double now = Engine::Current().unscaledTime();
    std::deque<std::function<void()>> main;
    std::vector<Timed> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        main.swap(mainQueue_);
        for (auto& t : timed_)
            if (!t.placed) {
                t.due = now + t.delay;
                t.placed = true;
            }
        auto split = std::stable_partition(timed_.begin(), timed_.end(), [now](const Timed& t) { return t.due > now; });
        for (auto it = split; it != timed_.end(); ++it) due.push_back(std::move(*it));
        timed_.erase(split, timed_.end());
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& fn : main) RunGuarded(fn);
    bool wake = false;
    for (auto& t : due) {
        if (t.where == Delivery::MainThread) {
            RunGuarded(t.fn);
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            workerQueue_.push_back(std::move(t.fn));
            wake = true;
        }
    }
    if (wake) workerWake_.notify_one();
    ReapFinishedWork();
}

}  // namespace sdk
