// The home of the outside services of one engine run: the build and simulation settings, the
// service implementations (simulators unless a real binding is installed) and their scheduler
// (ServiceScheduler: the SDK-side hop to the main thread, timers on the engine's real time, the
// worker thread of simulated SDK callbacks, blocking requests). The hub's jobs are kept apart:
// settings come from ServiceSettings, bindings from InstallBindings, timing from the scheduler;
// the hub builds the services and hands each the scheduler through itself.
//
// Timing of simulated SDK work is counted in real time of the engine's clock (the manual clock
// in tests and headless runs) and decided at the hub's update (see ServiceScheduler.h), so runs
// with the same settings and seed repeat. Everything is stopped and joined when the engine goes
// away: no thread outlives the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Engine.h"
#include "sdk/AnalyticsSink.h"
#include "sdk/Delivery.h"
#include "sdk/ServiceScheduler.h"
#include "sdk/ServiceSettings.h"
#include "sdk/Task.h"

namespace sdk {

using namespace engine;

class FirebaseApp;
class FirebaseAnalytics;
class FirebaseRemoteConfig;
class GameAnalyticsSdk;
class SolarEngineSdk;
class AdmobSdk;
class MaxSdk;
class HttpClient;
class SimulatedFirebase;
class SimulatedGameAnalytics;
class SimulatedSolarEngine;
class SimulatedAdmob;
class SimulatedMax;
class SimulatedNetwork;
class SimulatedPubScale;
class PubScaleSdk;

// Real SDK bindings, where a build has them: each set entry replaces its simulator behind the
// same interface, so no game component changes.
struct ServiceBindings {
    std::shared_ptr<FirebaseApp> firebaseApp;
    std::shared_ptr<FirebaseAnalytics> firebaseAnalytics;
    std::shared_ptr<FirebaseRemoteConfig> remoteConfig;
    std::shared_ptr<GameAnalyticsSdk> gameAnalytics;
    std::shared_ptr<SolarEngineSdk> solarEngine;
    std::shared_ptr<AdmobSdk> admob;
    std::shared_ptr<MaxSdk> max;
    std::shared_ptr<PubScaleSdk> pubScale;
};

class ServiceHub final : public EngineSystem {
public:
    ServiceHub();
    ~ServiceHub() override;
    // Joins every service thread before the engine tears its objects down.
    void OnEngineShutdown() override { StopAll(); }
    // The simulated first network's app-state notifier follows the application, as the real
    // SDK's does (a real binding watches the application itself).
    void OnApplicationPause(bool paused) override;

    // The hub of the running engine; made on first use with the settings of the config folder
    // (see DefaultConfigDir).
    static ServiceHub& Get();
    // Replaces the settings and rebuilds every simulator (workers of the old ones are joined).
    void Configure(BuildSettings build, SimulationSettings sim);
    const BuildSettings& build() const { return build_; }
    const SimulationSettings& simulation() const { return sim_; }

    FirebaseApp& firebaseApp();
    FirebaseAnalytics& firebaseAnalytics();
    FirebaseRemoteConfig& remoteConfig();
    GameAnalyticsSdk& gameAnalytics();
    SolarEngineSdk& solarEngine();
    AdmobSdk& admob();
    MaxSdk& max();
    PubScaleSdk& pubScale();
    HttpClient& http();
    // The client shared with a request in flight, which keeps it even if it is replaced.
    std::shared_ptr<HttpClient> httpShared() const;
    AnalyticsSink& analytics();
    // The simulators behind the interfaces (scripting and inspection in tests and scenarios).
    SimulatedFirebase& firebaseSimulator() { return *firebase_; }
    SimulatedSolarEngine& solarEngineSimulator() { return *solar_; }
    SimulatedAdmob& admobSimulator() { return *admob_; }
    SimulatedMax& maxSimulator() { return *max_; }
    SimulatedPubScale& pubScaleSimulator() { return *pubScale_; }
    // The link to the internet; every HTTP client of the hub sits behind it.
    SimulatedNetwork& networkSimulator() { return *network_; }
    // Main thread, before the services are used; kept across Configure.
    void InstallBindings(ServiceBindings bindings) { bindings_ = std::move(bindings); }
    // Headless runs: the reachability probe is answered by the simulated link (up: reachable)
    // without a request going out. Off (the default, and always in the windowed game) it sends
    // the real HEAD request. Kept across Configure.
    void SetProbeAnsweredByLink(bool on) { probeAnsweredByLink_ = on; }
    bool probeAnsweredByLink() const { return probeAnsweredByLink_; }
    // Replaces the HTTP client (tests of failure paths); it too sits behind the simulated link.
    void SetHttpClient(std::unique_ptr<HttpClient> client);

    // Any thread: one record in the analytics sink, written on the main thread. `refused` names
    // the rule of the service that the call breaks (empty for a call the service took).
    void RecordAnalytics(std::string service, std::string call, std::string name, AnalyticsParameters params,
                         std::string refused = {});
    // Any thread: a call the service refuses: the service's warning line on the main thread
    // ("<service>: <what> \"<name>\" refused: <rule>"), then its record marked refused.
    void RefuseAnalytics(const std::string& serviceLabel, const std::string& what, std::string service,
                         std::string call, std::string name, AnalyticsParameters params, std::string rule);
    // For tasks: posts to this hub's main-thread queue while the hub lives.
    std::weak_ptr<MainThreadPost> poster() const { return scheduler_.poster(); }

    // Any thread: runs `fn` on the main thread at the hub's next update. This is the SDK layer's
    // own hop; game components use MainThreadDispatcher::ExecuteOnMainThread.
    void PostMain(std::function<void()> fn) { scheduler_.PostMain(std::move(fn)); }
    // Any thread: runs `fn` after `delaySeconds` of real time of the engine's clock (counted from
    // the next update), on the main thread or on the worker thread.
    void Schedule(double delaySeconds, Delivery where, std::function<void()> fn) {
        scheduler_.Schedule(delaySeconds, where, std::move(fn));
    }
    // Any thread: runs `fn` on a thread of its own (a blocking request that ends by itself within
    // `timeoutSeconds` of wall time); on a manual clock the next update waits for it.
    void RunDetachedWork(double timeoutSeconds, std::function<void(const std::atomic<bool>& stopRequested)> fn) {
        scheduler_.RunDetachedWork(timeoutSeconds, std::move(fn));
    }
    // True on the thread that runs the engine's frames.
    static bool IsMainThread();
    // Any thread: changes whenever a hub is made or goes away, i.e. at least once between two
    // runs. Work handed across threads compares it to tell that its run has ended.
    static std::uint64_t Generation();

    // Work that has not run yet, however far off (posted, timed, on a service thread).
    std::size_t PendingWork() const { return scheduler_.PendingWork(); }
    // Manual clock only (tests, headless tools): runs frames of `dt` real seconds until no
    // service has work left, at most `maxSeconds` of engine time. True when the services went
    // idle; false (with an error line) when they did not or the engine runs on the system clock.
    bool RunUntilIdle(double maxSeconds = 600, double dt = 1.0 / 60);

    void Update() override;

private:
    void StopAll() { scheduler_.Stop(); }
    void BuildServices();

    BuildSettings build_;
    SimulationSettings sim_;
    ServiceScheduler scheduler_;

    mutable std::mutex httpMutex_;
    // The services use the scheduler above; StopAll() joins every thread before any of these
    // goes away.
    std::atomic<bool> probeAnsweredByLink_{false};
    std::shared_ptr<HttpClient> http_;
    std::unique_ptr<AnalyticsSink> analytics_;
    std::unique_ptr<SimulatedFirebase> firebase_;
    std::unique_ptr<SimulatedGameAnalytics> gameAnalytics_;
    std::unique_ptr<SimulatedSolarEngine> solar_;
    std::unique_ptr<SimulatedAdmob> admob_;
    std::unique_ptr<SimulatedMax> max_;
    std::unique_ptr<SimulatedPubScale> pubScale_;
    std::unique_ptr<SimulatedNetwork> network_;
    ServiceBindings bindings_;
};

}  // namespace sdk
