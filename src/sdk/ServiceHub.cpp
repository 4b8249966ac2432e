/*
 * Builds the simulated services of one engine run, picks the installed binding or the simulator
 * behind each interface, and drives them from the engine's frame update. A rebuild keeps a fixed
 * order: stop the scheduler, replace settings and services, start the scheduler. Analytics calls
 * from other threads reach the main thread through the scheduler's queue. Two process-wide
 * atomics, the main thread's id and a generation number, can be read without a hub.
 */
#include "sdk/ServiceHub.h"

#include <algorithm>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/HttpClient.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedGameAnalytics.h"
#include "sdk/SimulatedMax.h"
#include "sdk/SimulatedNetwork.h"
#include "sdk/SimulatedPubScale.h"
#include "sdk/SimulatedSolarEngine.h"

namespace sdk {

using namespace engine;

namespace {
// The thread that runs the frames; set by the hub, which the main thread creates.
std::atomic<std::thread::id>& MainThreadId() {
    // Until a hub is made, this is the id of whichever thread asked first.
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}
std::atomic<std::uint64_t>& GenerationCounter() {
    // Lives outside the hub so that it counts on from one hub to the next: making the first gives
    // 1, its end 2, making another 3.
    static std::atomic<std::uint64_t> n{0};
    return n;
}
}  // namespace

ServiceHub::ServiceHub() {
    MainThreadId() = std::this_thread::get_id();
    ++GenerationCounter();
    BuildServices();
    scheduler_.Start();
}

ServiceHub::~ServiceHub() {
    // Raised before the threads are joined, so work that is still finishing can already see that
    // its run is over. The bindings are let go after the join, when no service thread can be using
    // them.
    ++GenerationCounter();
    StopAll();
    bindings_ = {};
}

ServiceHub& ServiceHub::Get() {
    Engine& e = Engine::Current();
    if (ServiceHub* h = e.GetSystem<ServiceHub>()) return *h;
    // The constructor has already built the services with default settings; Configure discards
    // those and builds again from the two files. Later calls return above and read no files.
    ServiceHub* h = e.GetOrAddSystem<ServiceHub>();
    std::filesystem::path dir = DefaultConfigDir();
    h->Configure(LoadBuildSettings(dir / "build_settings.json"), LoadSimulationSettings(dir / "simulation.json"));
    return *h;
}

std::uint64_t ServiceHub::Generation() { return GenerationCounter().load(); }

bool ServiceHub::IsMainThread() { return std::this_thread::get_id() == MainThreadId().load(); }

void ServiceHub::Configure(BuildSettings build, SimulationSettings sim) {
    // Stopping comes first because queued work may point at the objects about to be replaced.
    // References taken earlier to simulators, the sink or the HTTP client must be fetched again
    // after this call.
    StopAll();
    build_ = std::move(build);
    sim_ = std::move(sim);
    BuildServices();
    scheduler_.Start();
}

void ServiceHub::BuildServices() {
    // The old services go first: nothing of theirs may be queued any more (StopAll cleared it).
    pubScale_.reset();
    // The services are taken down in the reverse of the order in which they are built below.
    max_.reset();
    admob_.reset();
    solar_.reset();
    gameAnalytics_.reset();
    firebase_.reset();
    network_ = std::make_unique<SimulatedNetwork>(sim_.network);
    {
        std::lock_guard<std::mutex> lock(httpMutex_);
        http_ = network_->Gate(MakeCurlHttpClient());
    }
    std::filesystem::path file;
    // A read-only data folder (the store has said so) gets no analytics file: events go to the
    // trace only.
    if (Engine* e = Engine::TryCurrent(); e && !e->settings().dataDir.empty() && !e->prefs().readOnly())
        file = e->settings().dataDir / "analytics.jsonl";
    // The sink comes before the services: each of them gets the hub in its constructor, and
    // RecordAnalytics uses the sink without a null test.
    analytics_ = std::make_unique<AnalyticsSink>(file);
    firebase_ = std::make_unique<SimulatedFirebase>(*this, build_, sim_.firebase);
    gameAnalytics_ = std::make_unique<SimulatedGameAnalytics>(*this);
    solar_ = std::make_unique<SimulatedSolarEngine>(*this, sim_.solarEngine);
    admob_ = std::make_unique<SimulatedAdmob>(*this, sim_.admob, sim_.seed);
    max_ = std::make_unique<SimulatedMax>(*this, sim_.max, sim_.seed);
    pubScale_ = std::make_unique<SimulatedPubScale>(*this, sim_.pubScale, sim_.seed);
}

// The three Firebase interfaces are bound one by one; those left unset fall back to the same
// simulator object.
FirebaseApp& ServiceHub::firebaseApp() { return bindings_.firebaseApp ? *bindings_.firebaseApp : *firebase_; }
FirebaseAnalytics& ServiceHub::firebaseAnalytics() {
    return bindings_.firebaseAnalytics ? *bindings_.firebaseAnalytics : *firebase_;
}
FirebaseRemoteConfig& ServiceHub::remoteConfig() {
    return bindings_.remoteConfig ? *bindings_.remoteConfig : *firebase_;
}
GameAnalyticsSdk& ServiceHub::gameAnalytics() {
    return bindings_.gameAnalytics ? *bindings_.gameAnalytics : *gameAnalytics_;
}
SolarEngineSdk& ServiceHub::solarEngine() { return bindings_.solarEngine ? *bindings_.solarEngine : *solar_; }
AdmobSdk& ServiceHub::admob() { return bindings_.admob ? *bindings_.admob : *admob_; }
MaxSdk& ServiceHub::max() { return bindings_.max ? *bindings_.max : *max_; }
PubScaleSdk& ServiceHub::pubScale() { return bindings_.pubScale ? *bindings_.pubScale : *pubScale_; }
// The reference does not keep the client alive when SetHttpClient or Configure replaces it; a
// share from httpShared does.
HttpClient& ServiceHub::http() { return *http_; }
AnalyticsSink& ServiceHub::analytics() { return *analytics_; }

std::shared_ptr<HttpClient> ServiceHub::httpShared() const {
    std::lock_guard<std::mutex> lock(httpMutex_);
    return http_;
}

void ServiceHub::SetHttpClient(std::unique_ptr<HttpClient> client) {
    // A null client is ignored and the current one stays. A replacement lasts until Configure,
    // which installs the curl client again.
    if (!client) return;
    std::lock_guard<std::mutex> lock(httpMutex_);
    http_ = network_->Gate(std::move(client));
}

void ServiceHub::RecordAnalytics(std::string service, std::string call, std::string name, AnalyticsParameters params,
                                 std::string refused) {
    if (IsMainThread()) {
        analytics_->Write(std::move(service), std::move(call), std::move(name), std::move(params), std::move(refused));
        return;
    }
    // A plain pointer is enough, because StopAll clears the queue before Configure replaces the
    // sink. The record is written at a later update, so records the main thread makes in the
    // meantime come before it.
    AnalyticsSink* sink = analytics_.get();
    PostMain([sink, service = std::move(service), call = std::move(call), name = std::move(name),
              params = std::move(params), refused = std::move(refused)]() mutable {
        sink->Write(std::move(service), std::move(call), std::move(name), std::move(params), std::move(refused));
    });
}

void ServiceHub::RefuseAnalytics(const std::string& serviceLabel, const std::string& what, std::string service,
                                 std::string call, std::string name, AnalyticsParameters params, std::string rule) {
    // Put together first, because `name` and `rule` are moved away below.
    std::string line = serviceLabel + ": " + what + " \"" + name + "\" refused: " + rule;
    if (IsMainThread())
        Debug::LogWarning(line);
    else
        PostMain([line = std::move(line)] { Debug::LogWarning(line); });
    RecordAnalytics(std::move(service), std::move(call), std::move(name), std::move(params), std::move(rule));
}

bool ServiceHub::RunUntilIdle(double maxSeconds, double dt) {
    Engine& e = Engine::Current();
    if (!e.manualClock()) {
        Debug::LogError("ServiceHub::RunUntilIdle needs the manual clock; the services were not waited for");
        return false;
    }
    // The negated test catches NaN as well as zero and negative steps, with which the clock would
    // not reach `end`.
    if (!(dt > 0)) dt = 1.0 / 60;
    const double end = e.unscaledTime() + (maxSeconds > 0 ? maxSeconds : 0);
    while (PendingWork() > 0) {
        // Time is tested before a step, so the last one may pass the limit: with maxSeconds 1 and
        // dt 0.4, steps start at 0, 0.4 and 0.8, and the wait gives up at 1.2. Work that ends in
        // that last step still counts as idle, since the loop asks PendingWork first.
        if (e.unscaledTime() >= end) {
            Debug::LogError("ServiceHub::RunUntilIdle: the services still have " + std::to_string(PendingWork()) +
                            " pieces of work after " + std::to_string(maxSeconds) + " s of engine time");
            return false;
        }
        e.Step(dt);
    }
    return true;
}

void ServiceHub::OnApplicationPause(bool paused) {
    if (bindings_.admob || !admob_) return;
    admob_->SetAppState(paused ? AppState::Background : AppState::Foreground);
}

void ServiceHub::Update() {
    Engine& e = Engine::Current();
    // The network goes first, so work the scheduler runs in this frame comes after the link has
    // taken the frame's time. stopPending is handed over as a function, so the scheduler reads its
    // current value even after a callback has changed it during this update.
    network_->Update(e.unscaledTime());
    pubScale_->Update(e.unscaledTime());
    scheduler_.Update(e.unscaledTime(), e.manualClock() != nullptr, [&e] { return e.stopPending(); });
}

}  // namespace sdk
