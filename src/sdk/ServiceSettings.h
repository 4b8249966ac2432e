// Build settings (identifiers, keys, addresses) and simulation settings of the outside services,
// read from the JSON files of the config folder at start. Identifiers and keys live only here and
// in those files; nothing writes a key to the log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class JsonReader;
}

namespace sdk {

struct AdmobUnits {
    std::string banner;
    std::string bigBanner;
    std::string interstitial;
    std::string staticInterstitial;
    std::string rewardedInterstitial;
    std::string rewarded;
    std::string appOpen;
    std::string appOpenAfterInter;
};

struct AdmobBuildSettings {
    std::string appId;                     // 38-character application identifier
    AdmobUnits units;                      // the game's units
    AdmobUnits testUnits;                  // the network's published sample units
    std::vector<std::string> testDevices;  // 32 upper-case hex digits each
};

struct MaxBuildSettings {
    std::string sdkKey;  // 86 characters; a secret: never logged
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
};

struct WebAddresses {
    std::string storePage;
    std::string privacyPolicy;
    std::string moreGames;
    std::string probe;                 // reachability HEAD target
    std::string remoteConfigEndpoint;  // remote values, http or https
};

// Bounds of the request settings below; a file outside them is refused like one of wrong type.
inline constexpr double kMaxRequestSeconds = 300;                 // real time
inline constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;  // remote-values answer
inline constexpr double kMaxThrottleSeconds = 86400;              // a day; also caps Retry-After
inline constexpr double kMaxClockEpoch = 253402300799;            // 9999-12-31 23:59:59 UTC
inline constexpr double kMaxWatchSeconds = 3600;                  // an ad on screen, real time
inline constexpr double kMaxRevenueUsd = 1000;                    // one impression
inline constexpr double kMaxNetworkWeight = 1000;                 // a serving network's weight

struct BuildSettings {
    AdmobBuildSettings admob;
    MaxBuildSettings max;
    std::string solarEngineAppKey;  // 16 lower-case hex digits; a secret: never logged
    WebAddresses web;
    double probeTimeoutSeconds = 5;                // real time
    double remoteConfigTimeoutSeconds = 10;        // real time, whole request
    std::size_t remoteConfigMaxBytes = 64 * 1024;  // larger answers are refused
};

// One ad format of a simulated network.
struct AdFormatSimulation {
    double fillRate = 1.0;         // share of loads that get an ad, 0..1
    double loadLatency = 1.0;      // seconds of real time from load to its callback
    double showFailureRate = 0.0;  // share of shows that fail to open, 0..1
    double revenueUsd = 0.002;     // paid value of one impression, US dollars
    double watchSeconds = 5.0;     // seconds of real time an ad stays on screen
    double rewardRate = 1.0;       // rewarded formats: share of views that earn the reward
    // Seconds of real time a loaded full-screen ad stays valid; shown later it still shows but is
    // paid nothing. 0: the network's default for the format (see below).
    double validitySeconds = 0;
};

// How long the networks keep a loaded ad valid: interstitials and rewarded ads an hour (the
// networks' guidance), app-open ads four hours.
inline constexpr double kDefaultAdValiditySeconds = 3600;
inline constexpr double kAppOpenValiditySeconds = 4 * 3600;
inline constexpr double kMaxAdValiditySeconds = 7 * 86400;

struct ServingNetwork {
    std::string name;   // as the mediation reports it ("Google AdMob", "AppLovin", ...)
    double weight = 1;  // relative chance of serving a fill
};

// Ways an ad network misbehaves on purpose, over every full-screen format (config and scenario
// steps); both simulated networks take the same faults, and a format or a unit of either may
// take its own over them (AdFaultScopes.h). The defaults are a network that behaves.
struct AdmobFaults {
    bool noFill = false;      // every full-screen load fails with "No fill."
    double loadLatency = -1;  // seconds of real time for every full-screen load; below 0: per format
    bool failToShow = false;  // every show fails to open
    bool closeEarly = false;  // the ad closes itself as soon as it opens, before any reward
    // Rewarded formats, at the end of the watch time: "once" (reward, then close), "twice" (the
    // reward callback twice), "never" (close only), "afterClose" (close, then the reward).
    std::string reward = "once";
    // Ad events on the network's own thread even when asked for the main thread.
    bool callbacksOffMainThread = false;
};

struct AdmobSimulation {
    double initLatency = 0.5;                           // seconds of real time
    std::map<std::string, AdFormatSimulation> formats;  // "interstitial", "rewarded", ...; missing: defaults
    std::string consentStatus = "obtained";             // "obtained", "required", "notRequired", "unknown"
    bool consentFormAvailable = false;
    bool consentUpdateFails = false;
    bool consentFormLoadFails = false;
    bool consentFormShowFails = false;
    int consentRequiredShows = 1;  // showings of the form before the status turns "obtained"
    double rewardHoldSeconds = 0;  // seconds of real time the reward moment stays before the ad closes
    AdmobFaults faults;
    AdFormatSimulation Format(const std::string& name) const;
};

// Reads the faults of `j` (an object of AdmobFaults keys) over `f`; an unknown key or a value of
// the wrong kind is an error text naming it, and `f` is then left as it was.
std::string ReadAdmobFaults(const std::string& jsonText, AdmobFaults& f);
// The same through the shared reader (problems named by the reader's path); all or nothing.
bool ReadAdmobFaults(const engine::JsonReader& r, AdmobFaults& f);
// Only the fault keys `r` holds, leaving its other keys to the caller; all or nothing.
bool ReadAdmobFaultKeys(const engine::JsonReader& r, AdmobFaults& f);
const std::set<std::string>& AdmobFaultKeys();
// A format's outcomes (the keys of AdFormatSimulation, each in its range) over `f`. Each refused
// value is a problem of the reader and keeps what `f` held; false when any was refused. Keys of
// `callerKeys` are the caller's to read; any other unknown key is refused.
bool ReadAdFormatSimulation(const engine::JsonReader& r, AdFormatSimulation& f,
                            const std::set<std::string>& callerKeys = {});

struct MaxSimulation {
    double initLatency = 0.5;
    std::map<std::string, AdFormatSimulation> formats;  // "interstitial", "rewarded", "banner"
    std::vector<ServingNetwork> networks{{"AppLovin", 1}};
    double rewardHoldSeconds = 0;  // seconds of real time the reward moment stays before the ad closes
    AdmobFaults faults;            // the same faults as the first network's
    AdFormatSimulation Format(const std::string& name) const;
};

struct FirebaseSimulation {
    std::string dependencyStatus = "Available";  // a DependencyStatus name
    double checkLatency = 0.2;                   // seconds of real time
    // Outcome of each fetch in turn, then "success" for ever: "success" asks the endpoint over
    // HTTP; "throttled", "error", "pending", "faulted", "canceled" are answered without a request.
    std::vector<std::string> fetchOutcomes;
    double throttleSeconds = 60;     // throttled-until = now + this; 0..86400
    double clockEpoch = 1767225600;  // Unix seconds at engine start (2026-01-01 UTC); 0..kMaxClockEpoch
};

struct SolarEngineSimulation {
    int initCode = 0;
    double initLatency = 0.3;  // seconds of real time
    int attributionCode = 0;
    double attributionDelay = 2.0;   // seconds of real time after initialisation
    bool attributionPresent = true;  // false: the callback carries no dictionary
    std::map<std::string, std::string> attribution{{"channel_name", "organic"}};
};

// The link between the device and the internet. While it is down every HTTP request fails at
// once without going out and the device reports no network; while it is up requests are real.
// Flapping: up for flapUpSeconds, down for flapDownSeconds, and again, in real time of the
// engine's clock from the engine's start (or from the scenario step that set it).
struct NetworkSimulation {
    bool down = false;           // no flapping: the link is down from the start
    double flapUpSeconds = 0;    // with flapDownSeconds, both above 0: the link flaps; 0..3600
    double flapDownSeconds = 0;  // 0..3600
    // Headless runs answer the reachability probe from this link instead of sending it, so they
    // never leave the machine and never wait on the internet; true sends the real HEAD request
    // there too. The windowed game always sends the real one.
    bool realProbe = false;
    bool flaps() const { return flapUpSeconds > 0 && flapDownSeconds > 0; }
};
inline constexpr double kMaxFlapSeconds = 3600;

// The in-world ad content service: per placement, content arrives (or not) after its latency.
struct PubScaleSimulation {
    double fillRate = 0.9;       // share of content requests that get content, 0..1
    double loadLatency = 1.0;    // seconds of real time from the request to the content
    double revenueUsd = 0.0003;  // paid value of one impression, US dollars
};

struct SimulationSettings {
    std::uint64_t seed = 1;
    AdmobSimulation admob;
    MaxSimulation max;
    FirebaseSimulation firebase;
    SolarEngineSimulation solarEngine;
    NetworkSimulation network;
    PubScaleSimulation pubScale;
};

// Reads a network setting (an object of NetworkSimulation keys) over `n`; an unknown key or a
// value of the wrong kind or range is an error text naming it, and `n` is then left as it was.
std::string ReadNetworkSimulation(const std::string& jsonText, NetworkSimulation& n);
bool ReadNetworkSimulation(const engine::JsonReader& r, NetworkSimulation& n);

// Parsing, through the shared reader (platform/core/JsonReader.h). A missing file, one that is
// not a JSON object or one nested deeper than 64 levels is an error line naming it; the defaults
// above then apply. An unknown key, a value of the wrong type or outside its range (config/README.md
// gives each) is refused on its own: `error` (and one error line of the Load functions for each)
// names its path, it keeps its default, and the rest of the file counts.
BuildSettings LoadBuildSettings(const std::filesystem::path& file);
SimulationSettings LoadSimulationSettings(const std::filesystem::path& file);
std::optional<BuildSettings> ParseBuildSettings(const std::string& jsonText, std::string* error = nullptr);
std::optional<SimulationSettings> ParseSimulationSettings(const std::string& jsonText, std::string* error = nullptr);
// The running engine's configDir setting (--config) when set, else MISCHIEF_CONFIG_DIR when set,
// else ./config when it exists, else an installed game's <prefix>/share/mischief/config (found
// from the executable), else the source tree's config/ (development and test runs).
std::filesystem::path DefaultConfigDir();

}  // namespace sdk
