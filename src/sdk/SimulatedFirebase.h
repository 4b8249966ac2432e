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
