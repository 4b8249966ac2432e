/*
 * Turns two JSON texts, the build settings and the simulation settings, into plain structs, and
 * picks the directory such files are looked for in. Text is parsed into one JSON object, small
 * readers each fill one section, and refusals gather in a shared problem list while the structs
 * keep their defaults. The Load functions read a file and log what was refused; the Parse
 * functions take text and hand the messages back to the caller instead. Fault and network readers
 * also accept a bare JSON text, and they change their target only when the whole object is
 * accepted.
 */
#include "sdk/ServiceSettings.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"

namespace sdk {

using namespace engine;

using nlohmann::json;

namespace {

using engine::JsonReader;

// Settings are read leniently: a refused value keeps its default and the rest of the file
// counts; each refusal is one problem naming the value's path.

void ReadUnits(const JsonReader& r, AdmobUnits& u) {
    if (!r.IsObject()) return;
    r.OnlyKeys({"banner", "bigBanner", "interstitial", "staticInterstitial", "rewardedInterstitial", "rewarded",
                "appOpen", "appOpenAfterInter"});
    // Fields are taken one by one, so a refused identifier leaves the others in place. The same
    // reader serves both the real and the test units.
    r.Optional("banner", u.banner);
    r.Optional("bigBanner", u.bigBanner);
    r.Optional("interstitial", u.interstitial);
    r.Optional("staticInterstitial", u.staticInterstitial);
    r.Optional("rewardedInterstitial", u.rewardedInterstitial);
    r.Optional("rewarded", u.rewarded);
    r.Optional("appOpen", u.appOpen);
    r.Optional("appOpenAfterInter", u.appOpenAfterInter);
}

// All or nothing: the list is built aside and replaces `out` only when each item is a text. For
// ["a", 5] the second item ends the read and `out` stays as it was, while an empty list is
// accepted and empties `out`.
void ReadTexts(const JsonReader& r, std::vector<std::string>& out) {
    if (!r.IsList()) return;
    std::vector<std::string> v(r.value().size());
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!r.Item(i).Text(v[i])) return;
    out = std::move(v);
}

// A format without a validity of its own gets the network's default for its kind.
AdFormatSimulation WithValidity(AdFormatSimulation f, const std::string& name) {
    // Zero counts as "not set", and the readers accept it. The default is filled in when a format
    // is asked for and not when it is parsed, so the stored map may still hold 0.
    if (f.validitySeconds <= 0)
        f.validitySeconds = name == "appOpen" ? kAppOpenValiditySeconds : kDefaultAdValiditySeconds;
    return f;
}

// Replaces the entry of each format named in the file; formats the file does not name keep what
// `out` already held.
void ReadFormats(const JsonReader& r, const std::set<std::string>& names,
                 std::map<std::string, AdFormatSimulation>& out) {
    if (!r.IsObject()) return;
    r.OnlyKeys(names);
    for (auto it = r.value().begin(); it != r.value().end(); ++it) {
        // An unknown name must not get into the map; OnlyKeys looks at the names, but this loop
        // still passes over each of them.
        if (!names.count(it.key())) continue;
        // Starts from the struct's defaults, not from an entry already in `out`, so keys left out
        // of the file do not inherit earlier values.
        AdFormatSimulation f;
        // The result is ignored on purpose of lenience: a format with one refused value is still
        // stored, with its accepted values and defaults for the rest.
        ReadAdFormatSimulation(r.Field(it.key()), f);
        out[it.key()] = f;
    }
}

// Serving networks with their relative weights; a weight of 0 never serves. A bad entry refuses
// the whole list, which keeps its default.
void ReadNetworks(const JsonReader& r, std::vector<ServingNetwork>& out) {
    if (!r.IsList()) return;
    std::vector<ServingNetwork> networks;
    for (std::size_t i = 0; i < r.value().size(); ++i) {
        const JsonReader n = r.Item(i);
        ServingNetwork net;
        // The tests run left to right and stop at the first failure, so `name` is known to be
        // present before it is read. The weight is optional and otherwise keeps the struct's own
        // value.
        if (!n.IsObject() || !n.OnlyKeys({"name", "weight"}) || !n.Require("name") || !n.Field("name").Name(net.name) ||
            !n.Optional("weight", net.weight, 0.0, kMaxNetworkWeight))
            return;
        // A zero weight is checked like the others and then dropped. Weights 3 and 0 leave one
        // network in the list.
        if (net.weight > 0) networks.push_back(net);
    }
    // Reached by an empty list as well as by one whose weights are all 0. Refusing both means a
    // list taken from the file has at least one network that can serve.
    if (networks.empty()) {
        r.Fail("takes at least one serving network with a weight above 0");
        return;
    }
    out = std::move(networks);
}

void ReadAdmob(const JsonReader& a, AdmobSimulation& s) {
    if (!a.IsObject()) return;
    a.OnlyKeys({"initLatency", "formats", "consentStatus", "consentFormAvailable", "consentUpdateFails",
                "consentFormLoadFails", "consentFormShowFails", "consentRequiredShows", "rewardHoldSeconds", "faults"});
    a.Optional("initLatency", s.initLatency, 0.0, kMaxRequestSeconds);
    if (a.Has("formats"))
        ReadFormats(a.Field("formats"),
                    {"interstitial", "staticInterstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner",
                     "bigBanner"},
                    s.formats);
    if (a.Has("consentStatus"))
        a.Field("consentStatus").OneOf({"obtained", "required", "notRequired", "unknown"}, s.consentStatus);
    a.Optional("consentFormAvailable", s.consentFormAvailable);
    a.Optional("consentUpdateFails", s.consentUpdateFails);
    a.Optional("consentFormLoadFails", s.consentFormLoadFails);
    a.Optional("consentFormShowFails", s.consentFormShowFails);
    a.Optional("consentRequiredShows", s.consentRequiredShows, 1, 100);
    a.Optional("rewardHoldSeconds", s.rewardHoldSeconds, 0.0, kMaxRequestSeconds);
    // The faults are taken as a group: one refused key leaves `s.faults` untouched, while the
    // fields above are accepted singly.
    if (a.Has("faults")) ReadAdmobFaults(a.Field("faults"), s.faults);
}

void ReadMax(const JsonReader& m, MaxSimulation& s) {
    if (!m.IsObject()) return;
    m.OnlyKeys({"initLatency", "formats", "rewardHoldSeconds", "faults", "networks"});
    m.Optional("initLatency", s.initLatency, 0.0, kMaxRequestSeconds);
    // A narrower set of names than AdMob's, so a format such as "appOpen" is not taken into this
    // map.
    if (m.Has("formats")) ReadFormats(m.Field("formats"), {"interstitial", "rewarded", "banner"}, s.formats);
    m.Optional("rewardHoldSeconds", s.rewardHoldSeconds, 0.0, kMaxRequestSeconds);
    if (m.Has("faults")) ReadAdmobFaults(m.Field("faults"), s.faults);
    if (m.Has("networks")) ReadNetworks(m.Field("networks"), s.networks);
}

void ReadFirebase(const JsonReader& f, FirebaseSimulation& s) {
    if (!f.IsObject()) return;
    f.OnlyKeys({"dependencyStatus", "checkLatency", "fetchOutcomes", "throttleSeconds", "clockEpoch"});
    f.Optional("dependencyStatus", s.dependencyStatus);
    f.Optional("checkLatency", s.checkLatency, 0.0, kMaxRequestSeconds);
    // Only the type of the items is checked here; the words themselves are not compared with a
    // list of known outcomes.
    if (f.Has("fetchOutcomes")) ReadTexts(f.Field("fetchOutcomes"), s.fetchOutcomes);
    f.Optional("throttleSeconds", s.throttleSeconds, 0.0, kMaxThrottleSeconds);
    f.Optional("clockEpoch", s.clockEpoch, 0.0, kMaxClockEpoch);
}

void ReadSolarEngine(const JsonReader& r, SolarEngineSimulation& s) {
    if (!r.IsObject()) return;
    r.OnlyKeys({"initCode", "initLatency", "attributionCode", "attributionDelay", "attributionPresent", "attribution"});
    // The codes may be anything an int can hold, negative ones included, so a run can simulate
    // whatever code it needs.
    r.Optional("initCode", s.initCode, INT_MIN, INT_MAX);
    r.Optional("initLatency", s.initLatency, 0.0, kMaxRequestSeconds);
    r.Optional("attributionCode", s.attributionCode, INT_MIN, INT_MAX);
    r.Optional("attributionDelay", s.attributionDelay, 0.0, kMaxRequestSeconds);
    r.Optional("attributionPresent", s.attributionPresent);
    // Stays last because a missing or refused attribution returns from the function; a field read
    // after it would be skipped in those cases.
    if (!r.Has("attribution")) return;
    const JsonReader a = r.Field("attribution");
    if (!a.IsObject()) return;
    // Collected aside because values[key] creates the entry before its text is checked. On a
    // refusal the half-filled map is thrown away; on success it replaces the old attribution and
    // does not merge with it.
    std::map<std::string, std::string> values;
    for (auto it = a.value().begin(); it != a.value().end(); ++it)
        if (!a.Field(it.key()).Text(values[it.key()])) return;
    s.attribution = std::move(values);
}

void ReadPubScale(const JsonReader& r, PubScaleSimulation& s) {
    if (!r.IsObject()) return;
    r.OnlyKeys({"fillRate", "loadLatency", "revenueUsd"});
    r.Optional("fillRate", s.fillRate, 0.0, 1.0);
    r.Optional("loadLatency", s.loadLatency, 0.0, kMaxRequestSeconds);
    r.Optional("revenueUsd", s.revenueUsd, 0.0, kMaxRevenueUsd);
}

// Gives nullopt only when the file cannot be opened. An empty file gives an empty string, which
// then goes on to the parser.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns nullopt, with `error` set by the parser, only when the text is not a JSON object.
// Refused values do not fail the call: they are added to `problems`, and the returned settings
// hold defaults in their place.
std::optional<BuildSettings> ParseBuild(const std::string& text, engine::JsonProblems& problems, std::string& error) {
    const std::optional<json> doc = engine::ParseJsonObject(text, error);
    if (!doc) return std::nullopt;
    const JsonReader r(*doc, problems, "the build settings");
    BuildSettings b;
    r.OnlyKeys({"admob", "max", "solarEngine", "web", "probeTimeoutSeconds", "remoteConfigTimeoutSeconds",
                "remoteConfigMaxBytes"});
    // The Has test stands before IsObject so that an absent section, which is allowed, is skipped
    // without being tested for its type. The sections below follow the same pattern.
    if (const JsonReader a = r.Field("admob"); r.Has("admob") && a.IsObject()) {
        a.OnlyKeys({"appId", "units", "testUnits", "testDevices"});
        a.Optional("appId", b.admob.appId);
        if (a.Has("units")) ReadUnits(a.Field("units"), b.admob.units);
        if (a.Has("testUnits")) ReadUnits(a.Field("testUnits"), b.admob.testUnits);
        if (a.Has("testDevices")) ReadTexts(a.Field("testDevices"), b.admob.testDevices);
    }
    if (const JsonReader m = r.Field("max"); r.Has("max") && m.IsObject()) {
        m.OnlyKeys({"sdkKey", "bannerAdUnitId", "interstitialAdUnitId", "rewardedAdUnitId"});
        m.Optional("sdkKey", b.max.sdkKey);
        m.Optional("bannerAdUnitId", b.max.bannerAdUnitId);
        m.Optional("interstitialAdUnitId", b.max.interstitialAdUnitId);
        m.Optional("rewardedAdUnitId", b.max.rewardedAdUnitId);
    }
    if (const JsonReader s = r.Field("solarEngine"); r.Has("solarEngine") && s.IsObject()) {
        s.OnlyKeys({"appKey"});
        s.Optional("appKey", b.solarEngineAppKey);
    }
    if (const JsonReader w = r.Field("web"); r.Has("web") && w.IsObject()) {
        w.OnlyKeys({"storePage", "privacyPolicy", "moreGames", "probe", "remoteConfigEndpoint"});
        w.Optional("storePage", b.web.storePage);
        w.Optional("privacyPolicy", b.web.privacyPolicy);
        w.Optional("moreGames", b.web.moreGames);
        w.Optional("probe", b.web.probe);
        w.Optional("remoteConfigEndpoint", b.web.remoteConfigEndpoint);
    }
    // Every request must end: a time-out of zero, below it or of hours would leave a probe or a
    // fetch waiting without a bound, and an unbounded answer size lets the endpoint fill memory.
    if (r.Has("probeTimeoutSeconds"))
        r.Field("probeTimeoutSeconds").NumberAbove(0, kMaxRequestSeconds, b.probeTimeoutSeconds);
    if (r.Has("remoteConfigTimeoutSeconds"))
        r.Field("remoteConfigTimeoutSeconds").NumberAbove(0, kMaxRequestSeconds, b.remoteConfigTimeoutSeconds);
    if (r.Has("remoteConfigMaxBytes")) {
        // Read through a signed local because the target is a std::size_t. The cast runs only
        // after the range check from 1 to the limit, so a negative number cannot wrap round into a
        // huge size.
        long long bytes = 0;
        if (r.Field("remoteConfigMaxBytes").Whole(1, static_cast<long long>(kMaxAnswerBytes), bytes))
            b.remoteConfigMaxBytes = static_cast<std::size_t>(bytes);
    }
    return b;
}

// Has the same contract as ParseBuild, which lets Load call either of them: nullopt for an
// unusable document, otherwise settings plus a list of problems.
std::optional<SimulationSettings> ParseSimulation(const std::string& text, engine::JsonProblems& problems,
                                                  std::string& error) {
    const std::optional<json> doc = engine::ParseJsonObject(text, error);
    if (!doc) return std::nullopt;
    const JsonReader r(*doc, problems, "the simulation settings");
    SimulationSettings s;
    r.OnlyKeys({"seed", "admob", "max", "firebase", "solarEngine", "network", "pubScale"});
    // The limit is the full unsigned 64-bit range, so large seeds are not cut down to a signed or
    // floating-point range.
    r.Optional("seed", s.seed, UINT64_MAX);
    if (r.Has("admob")) ReadAdmob(r.Field("admob"), s.admob);
    if (r.Has("max")) ReadMax(r.Field("max"), s.max);
    if (r.Has("firebase")) ReadFirebase(r.Field("firebase"), s.firebase);
    if (r.Has("solarEngine")) ReadSolarEngine(r.Field("solarEngine"), s.solarEngine);
    if (r.Has("network")) ReadNetworkSimulation(r.Field("network"), s.network);
    if (r.Has("pubScale")) ReadPubScale(r.Field("pubScale"), s.pubScale);
    return s;
}

// One error line per refused value; the line says the value keeps its default.
template <class T, class Parse>
T Load(const std::filesystem::path& file, const char* what, const char* otherwise, Parse parse) {
    // An unreadable file and a text that is no JSON object end alike: one error line closing with
    // `otherwise`, and a default-made T. Callers therefore get usable settings in each case and
    // cannot tell from the result that loading failed.
    auto text = ReadFile(file);
    if (!text) {
        Debug::LogError(std::string(what) + ": cannot read " + file.string() + "; " + otherwise);
        return {};
    }
    engine::JsonProblems problems;
    std::string error;
    auto settings = parse(*text, problems, error);
    if (!settings) {
        Debug::LogError(std::string(what) + ": " + file.string() + ": " + error + "; " + otherwise);
        return {};
    }
    for (const std::string& p : problems.list())
        Debug::LogError(std::string(what) + ": " + file.string() + ": " + p + " (keeps its default)");
    return *settings;
}

}  // namespace

// Writes accepted values straight into `f`, so after a false result `f` may be partly changed.
// `callerKeys` names further keys that the caller reads from the same object, so they are not
// refused here as unknown.
bool ReadAdFormatSimulation(const engine::JsonReader& r, AdFormatSimulation& f,
                            const std::set<std::string>& callerKeys) {
    // The problem list may already hold entries from other sections, so success is judged by
    // growth. With 2 problems on entry, one refused value makes 3 and the result is false.
    const std::size_t before = r.problems().size();
    if (!r.IsObject()) return false;
    std::set<std::string> known{"fillRate",     "loadLatency", "showFailureRate", "revenueUsd",
                                "watchSeconds", "rewardRate",  "validitySeconds"};
    known.insert(callerKeys.begin(), callerKeys.end());
    r.OnlyKeys(known);
    r.Optional("fillRate", f.fillRate, 0.0, 1.0);
    r.Optional("loadLatency", f.loadLatency, 0.0, kMaxRequestSeconds);
    r.Optional("showFailureRate", f.showFailureRate, 0.0, 1.0);
    r.Optional("revenueUsd", f.revenueUsd, 0.0, kMaxRevenueUsd);
    r.Optional("watchSeconds", f.watchSeconds, 0.0, kMaxWatchSeconds);
    r.Optional("rewardRate", f.rewardRate, 0.0, 1.0);
    r.Optional("validitySeconds", f.validitySeconds, 0.0, kMaxAdValiditySeconds);
    return r.problems().size() == before;
}

// Checks neither the object's type nor its unknown keys, so it can read faults from an object that
// also carries other keys. A caller that wants those checks uses ReadAdmobFaults.
bool ReadAdmobFaultKeys(const engine::JsonReader& r, AdmobFaults& out) {
    const std::size_t before = r.problems().size();
    // Works on a copy, so keys missing from the JSON keep their current values and a refusal
    // leaves `out` whole.
    AdmobFaults f = out;
    r.Optional("noFill", f.noFill);
    // Unlike a format's own latency, this one may go down to -1, so code using it must expect
    // values below zero.
    r.Optional("loadLatency", f.loadLatency, -1.0, kMaxRequestSeconds);
    r.Optional("failToShow", f.failToShow);
    r.Optional("closeEarly", f.closeEarly);
    if (r.Has("reward")) r.Field("reward").OneOf({"once", "twice", "never", "afterClose"}, f.reward);
    r.Optional("callbacksOffMainThread", f.callbacksOffMainThread);
    if (r.problems().size() != before) return false;
    out = f;
    return true;
}

bool ReadAdmobFaults(const engine::JsonReader& r, AdmobFaults& f) {
    // The order matters: with an unknown key the chain stops before any fault is read, so a
    // misspelt name cannot leave the other faults half applied.
    return r.IsObject() && r.OnlyKeys(AdmobFaultKeys()) && ReadAdmobFaultKeys(r, f);
}

// Must list the same keys as ReadAdmobFaultKeys reads. A key added only there is refused by
// ReadAdmobFaults; one added only here is accepted and has no effect. The set is built once, on
// first use, and the reference stays valid until the program ends.
const std::set<std::string>& AdmobFaultKeys() {
    static const std::set<std::string> keys{"noFill",     "loadLatency", "failToShow",
                                            "closeEarly", "reward",      "callbacksOffMainThread"};
    return keys;
}

// An empty result means success; otherwise it is a message to show. The parser's own error is
// replaced by a fixed text, and of several refused values only the first is reported.
std::string ReadAdmobFaults(const std::string& jsonText, AdmobFaults& f) {
    std::string error;
    const std::optional<json> doc = engine::ParseJsonObject(jsonText, error);
    if (!doc) return "not an object of fault keys";
    engine::JsonProblems problems;
    return ReadAdmobFaults(JsonReader(*doc, problems, "the faults"), f) ? "" : problems.first();
}

bool ReadNetworkSimulation(const engine::JsonReader& r, NetworkSimulation& n) {
    const std::size_t before = r.problems().size();
    if (!r.IsObject() || !r.OnlyKeys({"down", "flapUpSeconds", "flapDownSeconds", "realProbe"})) return false;
    // Starts from the current state, so a text naming only "down" keeps the flap times. The copy
    // goes back into `n` only if no value was refused.
    NetworkSimulation out = n;
    r.Optional("down", out.down);
    r.Optional("realProbe", out.realProbe);
    r.Optional("flapUpSeconds", out.flapUpSeconds, 0.0, kMaxFlapSeconds);
    r.Optional("flapDownSeconds", out.flapDownSeconds, 0.0, kMaxFlapSeconds);
    if (r.problems().size() != before) return false;
    n = out;
    return true;
}

// Same contract as the text form of ReadAdmobFaults: empty on success, otherwise one message and
// `n` unchanged.
std::string ReadNetworkSimulation(const std::string& text, NetworkSimulation& n) {
    std::string error;
    const std::optional<json> doc = engine::ParseJsonObject(text, error);
    if (!doc) return "takes an object of down, flapUpSeconds, flapDownSeconds, realProbe";
    engine::JsonProblems problems;
    return ReadNetworkSimulation(JsonReader(*doc, problems, "the network"), n) ? "" : problems.first();
}

// A name that is not in the map is no error: it gets a default simulation with its validity filled
// in. The result is a copy, so changing it does not alter the settings.
AdFormatSimulation AdmobSimulation::Format(const std::string& name) const {
    auto it = formats.find(name);
    return WithValidity(it == formats.end() ? AdFormatSimulation{} : it->second, name);
}

AdFormatSimulation MaxSimulation::Format(const std::string& name) const {
    auto it = formats.find(name);
    return WithValidity(it == formats.end() ? AdFormatSimulation{} : it->second, name);
}

std::optional<BuildSettings> ParseBuildSettings(const std::string& text, std::string* error) {
    engine::JsonProblems problems;
    std::string failed;
    auto b = ParseBuild(text, problems, failed);
    // On success `error` receives the joined problems, so a text there does not mean failure; test
    // the returned optional for that. The pointer may be null when the caller does not want the
    // messages.
    if (error) *error = b ? problems.Joined() : failed;
    return b;
}

std::optional<SimulationSettings> ParseSimulationSettings(const std::string& text, std::string* error) {
    engine::JsonProblems problems;
    std::string failed;
    auto s = ParseSimulation(text, problems, failed);
    if (error) *error = s ? problems.Joined() : failed;
    return s;
}

// The caller is not told of a failure; it shows only in the log, for example "Build settings:
// cannot read build.json; identifiers stay empty".
BuildSettings LoadBuildSettings(const std::filesystem::path& file) {
    return Load<BuildSettings>(file, "Build settings", "identifiers stay empty", ParseBuild);
}

SimulationSettings LoadSimulationSettings(const std::filesystem::path& file) {
    return Load<SimulationSettings>(file, "Simulation settings", "using defaults", ParseSimulation);
}

// The first match wins: the engine's setting, the environment variable, "config" under the working
// directory, then the installed and source directories if compiled in. The first two are returned
// without checking that they exist, so a wrong path shows up when a file is loaded and does not
// fall through to the next choice.
std::filesystem::path DefaultConfigDir() {
    if (Engine* e = Engine::TryCurrent(); e && !e->settings().configDir.empty()) return e->settings().configDir;
    if (const char* d = std::getenv("MISCHIEF_CONFIG_DIR"); d && *d) return d;
    // With an error code the filesystem calls report failure as a value and do not throw, so a
    // missing or unreadable directory just leads to the next candidate.
    std::error_code ec;
    if (std::filesystem::is_directory("config", ec)) return "config";
#ifdef MISCHIEF_INSTALLED_CONFIG_DIR
    // An installed game: <prefix>/bin/mischief reads <prefix>/share/mischief/config.
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
        // Taken relative to the program's directory, so the installed tree can be moved. With
        // "../share/mischief/config", /usr/bin/mischief gives /usr/share/mischief/config once the
        // ".." is folded away.
        auto installed = (exe.parent_path() / MISCHIEF_INSTALLED_CONFIG_DIR).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
#ifdef MISCHIEF_SOURCE_CONFIG_DIR
    if (std::filesystem::is_directory(MISCHIEF_SOURCE_CONFIG_DIR, ec)) return MISCHIEF_SOURCE_CONFIG_DIR;
#endif
    // Nothing was found, but a path is still returned; loading from it then logs that the file
    // cannot be read and uses defaults.
    return "config";
}

}  // namespace sdk
