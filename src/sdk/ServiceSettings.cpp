#include "sdk/ServiceSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace sdk {

using namespace engine;

using nlohmann::json;

namespace {

void Note(std::string& problems, const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; }

// Reads j[key] into out when present. A value of the wrong type is refused on its own, naming
// the key: it keeps its default and the rest of the file still counts.
template <class T>
void Read(const json& j, const char* key, T& out, std::string& problems) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // A number must fit its field: 1e30 read into an integer, or a fraction into one, is a
        // refusal, not whatever the conversion makes of it.
        if (!it->is_number()) {
            Note(problems, std::string("wrong type for ") + key + " (keeps its default)");
            return;
        }
        const double v = it->get<double>();
        if constexpr (std::is_integral_v<T>) {
            bool fits;
            if (it->is_number_unsigned())
                fits = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            else if (it->is_number_integer())
                fits = std::is_signed_v<T>
                           ? it->get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) &&
                                 it->get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max())
                           : it->get<std::int64_t>() >= 0;
            else  // a JSON float: whole and well inside the type
                fits = std::isfinite(v) && std::floor(v) == v &&
                       v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                       v < static_cast<double>(std::numeric_limits<T>::max());
            if (!fits) {
                Note(problems, std::string(key) + " = " + it->dump() + " does not fit (keeps its default)");
                return;
            }
            out = it->is_number_float() ? static_cast<T>(v) : it->get<T>();
        } else {
            if (!std::isfinite(v)) {
                Note(problems, std::string(key) + " = " + it->dump() + " is not finite (keeps its default)");
                return;
            }
            out = static_cast<T>(v);
        }
        return;
    }
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        Note(problems, std::string("wrong type for ") + key + " (keeps its default)");
    }
}

// Reads a number that must lie in [lo, hi] (lo itself only when `loInclusive`); outside, the
// value is refused by name and the field keeps its default.
template <class T>
void ReadInRange(const json& j, const char* key, T& out, double lo, bool loInclusive, double hi, const char* range,
                 std::string& problems) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_number()) {
        const double v = it->get<double>();
        const bool above = loInclusive ? v >= lo : v > lo;
        if (!(above && v <= hi)) {
            Note(problems, std::string(key) + " = " + it->dump() + " is outside " + range + " (keeps its default)");
            return;
        }
    }
    Read(j, key, out, problems);
}

void ReadUnits(const json& j, AdmobUnits& u, std::string& p) {
    if (!j.is_object()) return;
    Read(j, "banner", u.banner, p);
    Read(j, "bigBanner", u.bigBanner, p);
    Read(j, "interstitial", u.interstitial, p);
    Read(j, "staticInterstitial", u.staticInterstitial, p);
    Read(j, "rewardedInterstitial", u.rewardedInterstitial, p);
    Read(j, "rewarded", u.rewarded, p);
    Read(j, "appOpen", u.appOpen, p);
    Read(j, "appOpenAfterInter", u.appOpenAfterInter, p);
}

void ReadFormat(const json& j, AdFormatSimulation& f, std::string& p) {
    Read(j, "fillRate", f.fillRate, p);
    Read(j, "loadLatency", f.loadLatency, p);
    Read(j, "showFailureRate", f.showFailureRate, p);
    Read(j, "revenueUsd", f.revenueUsd, p);
    Read(j, "watchSeconds", f.watchSeconds, p);
    Read(j, "rewardRate", f.rewardRate, p);
    ReadInRange(j, "validitySeconds", f.validitySeconds, 0, true, kMaxAdValiditySeconds, "[0, 604800]", p);
}

// A format without a validity of its own gets the network's default for its kind.
AdFormatSimulation WithValidity(AdFormatSimulation f, const std::string& name) {
    if (f.validitySeconds <= 0)
        f.validitySeconds = name == "appOpen" ? kAppOpenValiditySeconds : kDefaultAdValiditySeconds;
    return f;
}

void ReadFormats(const json& j, std::map<std::string, AdFormatSimulation>& out, std::string& p) {
    if (!j.is_object()) return;
    for (auto& [name, v] : j.items()) {
        AdFormatSimulation f;
        if (v.is_object()) ReadFormat(v, f, p);
        out[name] = f;
    }
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<json> ParseObject(const std::string& text, std::string* error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

}  // namespace

std::string ReadAdmobFaults(const std::string& jsonText, AdmobFaults& out) {
    json j = json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not an object of fault keys";
    static const char* const keys[] = {"noFill",     "loadLatency", "failToShow",
                                       "closeEarly", "reward",      "callbacksOffMainThread"};
    for (auto& item : j.items())
        if (std::find(std::begin(keys), std::end(keys), item.key()) == std::end(keys))
            return "unknown fault '" + item.key() + "'";
    AdmobFaults f = out;
    std::string p;
    Read(j, "noFill", f.noFill, p);
    Read(j, "loadLatency", f.loadLatency, p);
    Read(j, "failToShow", f.failToShow, p);
    Read(j, "closeEarly", f.closeEarly, p);
    Read(j, "reward", f.reward, p);
    Read(j, "callbacksOffMainThread", f.callbacksOffMainThread, p);
    if (!p.empty()) return p;
    if (f.reward != "once" && f.reward != "twice" && f.reward != "never" && f.reward != "afterClose")
        return "reward is one of once, twice, never, afterClose";
    if (f.loadLatency > kMaxRequestSeconds) return "loadLatency is at most 300";
    out = f;
    return "";
}

AdFormatSimulation AdmobSimulation::Format(const std::string& name) const {
    auto it = formats.find(name);
    return WithValidity(it == formats.end() ? AdFormatSimulation{} : it->second, name);
}

AdFormatSimulation MaxSimulation::Format(const std::string& name) const {
    auto it = formats.find(name);
    return WithValidity(it == formats.end() ? AdFormatSimulation{} : it->second, name);
}

std::optional<BuildSettings> ParseBuildSettings(const std::string& text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    BuildSettings b;
    std::string p;
    if (auto a = j->find("admob"); a != j->end() && a->is_object()) {
        Read(*a, "appId", b.admob.appId, p);
        if (auto u = a->find("units"); u != a->end()) ReadUnits(*u, b.admob.units, p);
        if (auto u = a->find("testUnits"); u != a->end()) ReadUnits(*u, b.admob.testUnits, p);
        Read(*a, "testDevices", b.admob.testDevices, p);
    }
    if (auto m = j->find("max"); m != j->end() && m->is_object()) {
        Read(*m, "sdkKey", b.max.sdkKey, p);
        Read(*m, "bannerAdUnitId", b.max.bannerAdUnitId, p);
        Read(*m, "interstitialAdUnitId", b.max.interstitialAdUnitId, p);
        Read(*m, "rewardedAdUnitId", b.max.rewardedAdUnitId, p);
    }
    if (auto s = j->find("solarEngine"); s != j->end() && s->is_object()) Read(*s, "appKey", b.solarEngineAppKey, p);
    if (auto w = j->find("web"); w != j->end() && w->is_object()) {
        Read(*w, "storePage", b.web.storePage, p);
        Read(*w, "privacyPolicy", b.web.privacyPolicy, p);
        Read(*w, "moreGames", b.web.moreGames, p);
        Read(*w, "probe", b.web.probe, p);
        Read(*w, "remoteConfigEndpoint", b.web.remoteConfigEndpoint, p);
    }
    // Every request must end: a time-out of zero, below it or of hours would leave a probe or a
    // fetch waiting without a bound, and an unbounded answer size lets the endpoint fill memory.
    ReadInRange(*j, "probeTimeoutSeconds", b.probeTimeoutSeconds, 0, false, kMaxRequestSeconds, "(0, 300]", p);
    ReadInRange(*j, "remoteConfigTimeoutSeconds", b.remoteConfigTimeoutSeconds, 0, false, kMaxRequestSeconds,
                "(0, 300]", p);
    ReadInRange(*j, "remoteConfigMaxBytes", b.remoteConfigMaxBytes, 1, true, static_cast<double>(kMaxAnswerBytes),
                "[1, 16777216]", p);
    if (error) *error = p;
    return b;
}

std::optional<SimulationSettings> ParseSimulationSettings(const std::string& text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    SimulationSettings s;
    std::string p;
    Read(*j, "seed", s.seed, p);
    if (auto a = j->find("admob"); a != j->end() && a->is_object()) {
        Read(*a, "initLatency", s.admob.initLatency, p);
        if (auto f = a->find("formats"); f != a->end()) ReadFormats(*f, s.admob.formats, p);
        Read(*a, "consentStatus", s.admob.consentStatus, p);
        Read(*a, "consentFormAvailable", s.admob.consentFormAvailable, p);
        Read(*a, "consentUpdateFails", s.admob.consentUpdateFails, p);
        Read(*a, "consentFormLoadFails", s.admob.consentFormLoadFails, p);
        Read(*a, "consentFormShowFails", s.admob.consentFormShowFails, p);
        ReadInRange(*a, "consentRequiredShows", s.admob.consentRequiredShows, 1, true, 100, "[1, 100]", p);
        ReadInRange(*a, "rewardHoldSeconds", s.admob.rewardHoldSeconds, 0, true, kMaxRequestSeconds, "[0, 300]", p);
        if (auto f = a->find("faults"); f != a->end()) {
            std::string err = ReadAdmobFaults(f->dump(), s.admob.faults);
            if (!err.empty()) Note(p, "admob.faults: " + err + " (the faults keep their defaults)");
        }
    }
    if (auto m = j->find("max"); m != j->end() && m->is_object()) {
        Read(*m, "initLatency", s.max.initLatency, p);
        if (auto f = m->find("formats"); f != m->end()) ReadFormats(*f, s.max.formats, p);
        ReadInRange(*m, "rewardHoldSeconds", s.max.rewardHoldSeconds, 0, true, kMaxRequestSeconds, "[0, 300]", p);
        if (auto f = m->find("faults"); f != m->end()) {
            std::string err = ReadAdmobFaults(f->dump(), s.max.faults);
            if (!err.empty()) Note(p, "max.faults: " + err + " (the faults keep their defaults)");
        }
        if (auto n = m->find("networks"); n != m->end() && n->is_array()) {
            s.max.networks.clear();
            for (auto& e : *n) {
                ServingNetwork net;
                if (e.is_object()) {
                    Read(e, "name", net.name, p);
                    Read(e, "weight", net.weight, p);
                }
                if (!net.name.empty() && net.weight > 0) s.max.networks.push_back(net);
            }
        }
    }
    if (auto f = j->find("firebase"); f != j->end() && f->is_object()) {
        Read(*f, "dependencyStatus", s.firebase.dependencyStatus, p);
        Read(*f, "checkLatency", s.firebase.checkLatency, p);
        Read(*f, "fetchOutcomes", s.firebase.fetchOutcomes, p);
        ReadInRange(*f, "throttleSeconds", s.firebase.throttleSeconds, 0, true, kMaxThrottleSeconds, "[0, 86400]", p);
        ReadInRange(*f, "clockEpoch", s.firebase.clockEpoch, 0, true, kMaxClockEpoch, "[0, 253402300799]", p);
    }
    if (auto se = j->find("solarEngine"); se != j->end() && se->is_object()) {
        Read(*se, "initCode", s.solarEngine.initCode, p);
        Read(*se, "initLatency", s.solarEngine.initLatency, p);
        Read(*se, "attributionCode", s.solarEngine.attributionCode, p);
        Read(*se, "attributionDelay", s.solarEngine.attributionDelay, p);
        Read(*se, "attributionPresent", s.solarEngine.attributionPresent, p);
        Read(*se, "attribution", s.solarEngine.attribution, p);
    }
    if (auto n = j->find("network"); n != j->end()) {
        std::string err = ReadNetworkSimulation(n->dump(), s.network);
        if (!err.empty()) Note(p, "network: " + err + " (the link keeps its defaults)");
    }
    if (auto ps = j->find("pubScale"); ps != j->end() && ps->is_object()) {
        ReadInRange(*ps, "fillRate", s.pubScale.fillRate, 0, true, 1, "[0, 1]", p);
        ReadInRange(*ps, "loadLatency", s.pubScale.loadLatency, 0, true, kMaxRequestSeconds, "[0, 300]", p);
        ReadInRange(*ps, "revenueUsd", s.pubScale.revenueUsd, 0, true, 1000, "[0, 1000]", p);
    }
    if (error) *error = p;
    return s;
}

std::string ReadNetworkSimulation(const std::string& text, NetworkSimulation& n) {
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return "takes an object of down, flapUpSeconds, flapDownSeconds, realProbe";
    NetworkSimulation out = n;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "down") {
            if (!v.is_boolean()) return "'down' takes true or false";
            out.down = v.get<bool>();
        } else if (key == "realProbe") {
            if (!v.is_boolean()) return "'realProbe' takes true or false";
            out.realProbe = v.get<bool>();
        } else if (key == "flapUpSeconds" || key == "flapDownSeconds") {
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxFlapSeconds))
                return "'" + key + "' takes seconds from 0 to 3600";
            (key == "flapUpSeconds" ? out.flapUpSeconds : out.flapDownSeconds) = v.get<double>();
        } else {
            return "unknown key '" + key + "' (it has down, flapUpSeconds, flapDownSeconds, realProbe)";
        }
    }
    n = out;
    return "";
}

BuildSettings LoadBuildSettings(const std::filesystem::path& file) {
    auto text = ReadText(file);
    if (!text) {
        Debug::LogError("Build settings: cannot read " + file.string() + "; identifiers stay empty");
        return {};
    }
    std::string err;
    auto b = ParseBuildSettings(*text, &err);
    if (!b) {
        Debug::LogError("Build settings: " + file.string() + ": " + err + "; identifiers stay empty");
        return {};
    }
    if (!err.empty()) Debug::LogError("Build settings: " + file.string() + ": " + err);
    return *b;
}

SimulationSettings LoadSimulationSettings(const std::filesystem::path& file) {
    auto text = ReadText(file);
    if (!text) {
        Debug::LogError("Simulation settings: cannot read " + file.string() + "; using defaults");
        return {};
    }
    std::string err;
    auto s = ParseSimulationSettings(*text, &err);
    if (!s) {
        Debug::LogError("Simulation settings: " + file.string() + ": " + err + "; using defaults");
        return {};
    }
    if (!err.empty()) Debug::LogError("Simulation settings: " + file.string() + ": " + err);
    return *s;
}

std::filesystem::path DefaultConfigDir() {
    if (Engine* e = Engine::TryCurrent(); e && !e->settings().configDir.empty()) return e->settings().configDir;
    if (const char* d = std::getenv("MISCHIEF_CONFIG_DIR"); d && *d) return d;
    std::error_code ec;
    if (std::filesystem::is_directory("config", ec)) return "config";
#ifdef MISCHIEF_INSTALLED_CONFIG_DIR
    // An installed game: <prefix>/bin/mischief reads <prefix>/share/mischief/config.
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
        auto installed = (exe.parent_path() / MISCHIEF_INSTALLED_CONFIG_DIR).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
#ifdef MISCHIEF_SOURCE_CONFIG_DIR
    if (std::filesystem::is_directory(MISCHIEF_SOURCE_CONFIG_DIR, ec)) return MISCHIEF_SOURCE_CONFIG_DIR;
#endif
    return "config";
}

}  // namespace sdk
