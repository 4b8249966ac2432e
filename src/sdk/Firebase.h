// The remote-configuration and analytics service: its dependency check, analytics (collection
// switch, user property, events with parameters) and remote config (defaults, fetch with cache
// expiration, activation, typed values and the fetch information record). Asynchronous calls
// return tasks whose continuations can be run on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "sdk/AnalyticsSink.h"
#include "sdk/Task.h"

namespace sdk {

using namespace engine;

// In the SDK's order; UnavailableOther is value 7.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus s);
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name);

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class FirebaseApp {
public:
    virtual ~FirebaseApp() = default;
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    virtual void SetLogLevel(FirebaseLogLevel level) = 0;
    virtual FirebaseLogLevel LogLevel() const = 0;
};

class FirebaseAnalytics {
public:
    virtual ~FirebaseAnalytics() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

// A default as registered with remote config.
using RemoteDefault = std::variant<bool, std::int64_t, double, std::string>;

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// One remote value. Held in its text form, as the service transports it; the typed reads
// convert it. A text that does not convert reads as false / 0 and is reported by ok().
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
    bool BooleanValue() const;
    double DoubleValue() const;
    std::int64_t LongValue() const;
    const std::string& StringValue() const { return text_; }
    ValueSource Source() const { return source_; }
    static std::optional<bool> ToBool(const std::string& text);
    static std::optional<double> ToDouble(const std::string& text);

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// Times are Unix seconds (UTC); see FormatUtc.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    double throttledEndTime = 0;
    double fetchTime = 0;
};
// "2026-01-01 00:05:00Z"; times before 1970 or after 9999 show as the nearest end of that span.
std::string FormatUtc(double unixSeconds);

class FirebaseRemoteConfig {
public:
    virtual ~FirebaseRemoteConfig() = default;
    virtual Task<> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) = 0;
    // Asks the server unless the last successful fetch is younger than cacheExpirationSeconds.
    virtual Task<> FetchAsync(double cacheExpirationSeconds) = 0;
    // Makes the last fetched set the active one; true when that changed anything.
    virtual Task<bool> ActivateAsync() = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    virtual ConfigInfo Info() const = 0;
};

}  // namespace sdk
