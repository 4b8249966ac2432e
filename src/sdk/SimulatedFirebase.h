// The simulator of the remote-configuration and analytics service. The dependency check answers
// the configured status after its latency; fetches follow the configured outcomes in turn and,
// for "success", ask the build settings' endpoint over real HTTP and read its answer in either
// shape (RemoteConfigParser.h): each answer is one log line saying which shape and state it was,
// a warning per refused value and a trace record of kind "remote_config" (shape, state,
// templateVersion, values, refused). Tasks complete on service
// threads; analytics calls go to the analytics sink, and a call that breaks one of the service's
// rules (FirebaseRules) is refused there with the service's warning line.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/Firebase.h"
#include "sdk/HttpClient.h"
#include "sdk/RemoteConfigParser.h"
#include "sdk/ServiceSettings.h"

namespace sdk {

using namespace engine;

class ServiceHub;

// Where a key's value stands (the ad inspector's context of a request). Times are Unix seconds
// on the service's clock (real time since the engine started, from clockEpoch); below 0: never.
struct RemoteValueOrigin {
    ConfigValue value;      // in force now, with its source (in-app default, activated remote value)
    double now = 0;         // when this was read
    double since = -1;      // when the value came into force: the defaults' registration or the activation
    double fetchedAt = -1;  // an activated value: when the set it came in was fetched; below 0: set without a fetch
    // A fetched set not yet activated that would change the key, and when it was fetched.
    std::optional<std::string> waiting;
    double waitingFetchedAt = -1;
};

class SimulatedFirebase final : public FirebaseApp, public FirebaseAnalytics, public FirebaseRemoteConfig {
public:
    SimulatedFirebase(ServiceHub& hub, const BuildSettings& build, const FirebaseSimulation& sim);

    // FirebaseApp
    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void SetLogLevel(FirebaseLogLevel level) override;
    FirebaseLogLevel LogLevel() const override;
    // FirebaseAnalytics
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    // FirebaseRemoteConfig
    Task<> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) override;
    Task<> FetchAsync(double cacheExpirationSeconds) override;
    Task<bool> ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) const override;
    ConfigInfo Info() const override;

    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }
    // Main thread: `key`'s value in force, where and when it came from, and a fetched value
    // waiting for its activation.
    RemoteValueOrigin Origin(const std::string& key) const;

    // Scripting: outcomes for the next fetches, before the configured ones.
    void ScriptFetchOutcome(const std::string& outcome);
    void SetDependencyStatus(DependencyStatus s);
    // Makes these values the active set at once, as an activated fetch would (scenarios, tests).
    void ActivateValues(const std::map<std::string, std::string>& values);
    // The template version of the last fetch answer that carried one ("" before any).
    std::string templateVersion() const;
    int dependencyChecks() const;
    int fetches() const;
    int serverRequests() const;
    bool collectionEnabled() const;
    // Keys read through GetValue, in order (shows which switches a decision consulted).
    std::vector<std::string> valueReads() const;
    void ClearValueReads();

private:
    double Now() const;  // Unix seconds, main thread
    void FinishFetch(TaskCompletionSource<> tcs, double started, const HttpResult& r);

    ServiceHub& hub_;
    std::string endpoint_;
    double timeout_;
    std::size_t maxBytes_;
    FirebaseSimulation sim_;

    mutable std::mutex m_;
    DependencyStatus status_;
    FirebaseLogLevel logLevel_ = FirebaseLogLevel::Info;
    bool collection_ = true;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, RemoteValueKind> kinds_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    bool fetchedNewer_ = false;
    double defaultsAt_ = -1;       // Unix seconds the defaults were registered
    double fetchedAt_ = -1;        // Unix seconds the fetched set was asked for
    double activatedAt_ = -1;      // Unix seconds the active set was made active
    double activeFetchedAt_ = -1;  // Unix seconds the active set was fetched; below 0: scripted
    ConfigInfo info_;
    std::string templateVersion_;
    double lastSuccess_ = -1;
    std::size_t nextOutcome_ = 0;
    std::vector<std::string> scripted_;
    int checks_ = 0;
    int fetches_ = 0;
    int requests_ = 0;
    mutable std::vector<std::string> reads_;
};

}  // namespace sdk
