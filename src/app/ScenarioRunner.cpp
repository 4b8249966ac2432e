/*
 * Plays a scenario, a JSON list of steps, against a running engine and reports how many steps
 * failed and why. RunFile checks and reads the file and passes its text to RunText, which
 * validates the header, attaches a recorder for traces and logs, and then runs the steps in order.
 * Built-in steps advance frames, change application state, set up the simulated services or check
 * an expectation; other keys go to registered handlers. Checks hand back an error text, empty for
 * success, which RunText turns into a numbered failure before it moves on. State of one run, such
 * as frame length and ad settings, lives in Impl and is reset when the next run starts.
 */
#include "app/ScenarioRunner.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedMax.h"
#include "sdk/SimulatedNetwork.h"

namespace app {

using nlohmann::json;

namespace {

// Keeps every trace record and log line of the run for expectations.
class Recorder final : public engine::TraceSink, public engine::LogSink {
public:
    // Both overloads append and nothing is cleared during a run, so an expectation sees everything
    // since the recorder was attached, not just what followed the previous step.
    void Write(const engine::TraceRecord& r) override { records.push_back(r); }
    void Write(const engine::LogEntry& e) override { logs.push_back(e.message); }
    std::vector<engine::TraceRecord> records;
    std::vector<std::string> logs;
};

// Gives a trace field the text form that "equals" and "where" are compared with. A number goes
// through a stream with its default six significant digits, so a floating 1234567.0 has to be
// written as "1.23457e+06" in the scenario.
std::string FieldText(const engine::TraceValue& v) {
    return std::visit(
        [](auto&& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, std::nullptr_t>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else {
                // Bool and null are handled above because this general branch would print true as
                // 1.
                std::ostringstream o;
                o << x;
                return o.str();
            }
        },
        v);
}

// The stream drops trailing zeros, so messages show 0.5 where std::to_string would give 0.500000.
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Parses scenario JSON, refusing anything nested deeper than a scenario ever needs: printing or
// walking a value recurses, and a file nested tens of thousands of levels deep would overflow
// the stack.
json ParseBounded(const std::string& text, bool& tooDeep) {
    // Tells the two kinds of discarded result apart: with the flag set the text was too deep,
    // without it the text was not valid JSON.
    tooDeep = false;
    json::parser_callback_t bound = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kScenarioMaxDepth) tooDeep = true;
        // Once the limit is passed this stays false for every later event, so the parser drops the
        // values instead of storing them.
        return !tooDeep;
    };
    // The last argument turns exceptions off; a syntax error comes back as a discarded value for
    // RunText to report.
    json doc = json::parse(text, bound, false);
    if (tooDeep) return json(json::value_t::discarded);
    return doc;
}

// The checks below return an error text, empty when the value is good; each names its key.

std::string Number(const json& v, const std::string& key, double lo, double hi, double& out) {
    // The type test has to come first, because get<double>() throws on a value that is not a
    // number. Both bounds are included, and out is untouched on an error, so a caller's default
    // survives.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
        return "'" + key + "' takes a number from " + Num(lo) + " to " + Num(hi);
    out = v.get<double>();
    return "";
}

// Accepts JSON integers only: 3 passes, 3.0 is stored as a floating number and is refused.
// Unsigned values are compared with hi alone, so lo has to be zero or negative, as it is for the
// callers here.
std::string Whole(const json& v, const std::string& key, long long lo, long long hi, long long& out) {
    // nlohmann::json stores a parsed non-negative integer as unsigned. Comparing it unsigned keeps
    // 18446744073709551615 from turning into -1 and slipping under hi.
    bool fits = v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                       : v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
    if (!fits) return "'" + key + "' takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = v.get<long long>();
    return "";
}

std::string Flag(const json& v, const std::string& key, bool& out) {
    if (!v.is_boolean()) return "'" + key + "' takes true or false";
    out = v.get<bool>();
    return "";
}

std::string Text(const json& v, const std::string& key, std::string& out) {
    if (!v.is_string()) return "'" + key + "' takes a text";
    out = v.get<std::string>();
    return "";
}

// Every key of `x` must be `kind` or one of `allowed`.
std::string OnlyKeys(const json& x, const std::string& kind, const std::set<std::string>& allowed, const char* what) {
    // Refusing unknown keys makes a misspelt modifier fail the step; ignored, it would let a
    // weaker check pass. Keys are visited in sorted order, so the first stray one by name is
    // reported.
    for (auto it = x.begin(); it != x.end(); ++it)
        if (it.key() != kind && !allowed.count(it.key()))
            return "unknown key '" + it.key() + "' in a '" + kind + "' " + what;
    return "";
}

// Checks and applies in one go, unlike the checks above. The "reachability" step calls it
// directly, and Sim calls it once its other keys have been checked.
std::string SetReachability(const json& j) {
    static const std::map<std::string, engine::NetworkReachability> kinds{
        {"none", engine::NetworkReachability::NotReachable},
        {"carrier", engine::NetworkReachability::ReachableViaCarrierDataNetwork},
        {"wifi", engine::NetworkReachability::ReachableViaLocalAreaNetwork}};
    if (!j.is_string() || !kinds.count(j.get<std::string>())) return "'reachability' is one of none, carrier, wifi";
    engine::Application::SetInternetReachability(kinds.at(j.get<std::string>()));
    return "";
}

const char* TypeName(const engine::PlayerPrefsStore::Value& v) {
    return std::holds_alternative<int>(v) ? "an int" : std::holds_alternative<float>(v) ? "a float" : "a string";
}

// Strings are quoted so that an empty one or one with blanks can be seen in a failure note.
std::string ValueText(const engine::PlayerPrefsStore::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return Num(*f);
    return "'" + std::get<std::string>(v) + "'";
}

// The simulators' ad formats a scenario may set, by network.
const std::map<std::string, std::set<std::string>>& AdFormats() {
    // The outer keys also serve as the list of networks: Sim takes a key as a network exactly when
    // it is found here.
    static const std::map<std::string, std::set<std::string>> formats{
        {"admob",
         {"interstitial", "staticInterstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner", "bigBanner"}},
        {"max", {"interstitial", "rewarded", "banner"}}};
    return formats;
}

const std::set<std::string>& FetchOutcomes() {
    static const std::set<std::string> outcomes{"success", "throttled", "error", "pending", "faulted", "canceled"};
    return outcomes;
}

}  // namespace

// Handlers, stop check and frame hook stay in place from run to run. RunText gives the recorder,
// frameSeconds, stopped and adFormats fresh values for each run that gets past the header's first
// checks.
struct ScenarioRunner::Impl {
    std::map<std::string, StepHandler> handlers;
    std::shared_ptr<Recorder> recorder;
    std::function<bool()> stopCheck;
    std::function<void(engine::Engine&)> frameHook;
    double frameSeconds = kScenarioDefaultFrameSeconds;
    bool stopped = false;
    // A checked format setting waiting to be applied. Sim collects these so that an error in a
    // later key leaves the simulators' formats as they were.
    struct AdChange {
        std::string network, format;
        sdk::AdFormatSimulation f;
    };
    // What this run set per network and format: a later step changes only the keys it names.
    std::map<std::pair<std::string, std::string>, sdk::AdFormatSimulation> adFormats;

    // Frames of the scenario's length; false when a stop signal cut them short.
    bool RunFrames(engine::Engine& e, long long frames) {
        // The stop check is asked before each frame, so a stop leaves that frame unrun, and zero
        // frames never ask it. The hook sees the engine after its step. Callers here ignore the
        // return value, because RunText looks at the stopped flag once the step is over.
        for (long long i = 0; i < frames; ++i) {
            if (stopCheck && stopCheck()) {
                stopped = true;
                return false;
            }
            e.Step(frameSeconds);
            if (frameHook) frameHook(e);
        }
        return true;
    }

    // `seconds` of game time (of real time when the game is frozen and the step expects it) as a
    // number of frames; refused when the count leaves the bounds.
    std::string FramesFor(const char* key, double seconds, double scale, long long& frames) const {
        // Rounds up so that at least the asked time passes. With frames of 0.02 s, 2 s at scale
        // 0.5 needs 4 real seconds, which is 200 frames. The small subtraction keeps a quotient
        // that rounding error left just above 200 from costing a 201st frame. The scale must be
        // above zero, which Wait sees to.
        const double n = std::ceil(seconds / scale / frameSeconds - 1e-9);
        // Written as a negated comparison so that NaN and infinity are refused too, before the
        // cast below, which would be undefined for them.
        if (!(n <= static_cast<double>(kScenarioMaxStepFrames)))
            return std::string("'") + key + "' of " + Num(seconds) + " s at time scale " + Num(scale) + " takes " +
                   Num(n) + " frames of " + Num(frameSeconds) + " s; a step runs at most " +
                   std::to_string(kScenarioMaxStepFrames);
        // Zero seconds gives a ceiling of negative zero, which lands in the 0 branch.
        frames = n > 0 ? static_cast<long long>(n) : 0;
        return "";
    }

    // Waits in game time. The scenario has to say when it expects a freeze, so a game that is
    // frozen by mistake, or has failed to freeze, fails the step instead of letting time pass
    // unnoticed.
    std::string Wait(const json& step, engine::Engine& e) {
        double seconds = 0;
        if (auto err = Number(step["wait"], "wait", 0, kScenarioMaxWaitSeconds, seconds); !err.empty()) return err;
        bool expectFrozen = false;
        if (step.contains("frozen"))
            if (auto err = Flag(step["frozen"], "frozen", expectFrozen); !err.empty()) return err;
        const float scale = e.timeScale();
        // A scale of zero or less is treated as frozen as well, since FramesFor divides by the
        // scale.
        const bool frozen = e.IsFrozen() || scale <= 0;
        if (frozen && !expectFrozen)
            return "'wait' while the game is frozen would pass no game time; write {\"wait\": " + Num(seconds) +
                   ", \"frozen\": true} when the freeze is expected";
        if (!frozen && expectFrozen) return "'wait' expected the game to be frozen, and it is not";
        long long frames = 0;
        // While frozen the seconds are counted as real time at scale 1. Otherwise the scale read
        // before the first frame holds for the whole count, even if the game changes it during the
        // wait.
        if (auto err = FramesFor("wait", seconds, frozen ? 1.0 : scale, frames); !err.empty()) return err;
        RunFrames(e, frames);
        return "";
    }

    // Checks one expectation against the engine or the recording. It first finds the single key
    // that names the kind, then refuses keys foreign to that kind, then reads the shared "count"
    // and goes to the branch for the kind. The last part, without a test of its own, is the one
    // for "trace".
    std::string Expect(const json& x, engine::Engine& e) {
        static const std::map<std::string, std::set<std::string>> kinds{
            {"object", {"exists", "active"}},
            {"text", {"equals"}},
            {"scene", {}},
            {"pref", {"int", "float", "string", "present"}},
            {"log", {"count"}},
            {"trace", {"field", "equals", "where", "count"}}};
        std::string kind;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (kinds.count(it.key())) {
                // Two kinds in one object would leave it open which of them the modifiers belong
                // to, so the pair is refused.
                if (!kind.empty())
                    return "an expectation checks one thing; it has both '" + kind + "' and '" + it.key() + "'";
                kind = it.key();
            }
        if (kind.empty()) {
            if (x.empty()) return "an empty expectation";
            return "unknown expectation key '" + x.begin().key() + "'";
        }
        if (auto err = OnlyKeys(x, kind, kinds.at(kind), "expectation"); !err.empty()) return err;
        std::string name;
        // The value of the kind key is the name to look for. Indexing a const json needs the key
        // to be present, which the scan above has established.
        if (auto err = Text(x[kind], kind, name); !err.empty()) return err;
        // -1 stands for "no count asked", which no accepted count can equal because Whole starts
        // at 0. The kinds that do not take "count" were stopped by OnlyKeys.
        long long count = -1;
        if (x.contains("count"))
            if (auto err = Whole(x["count"], "count", 0, INT_MAX, count); !err.empty()) return err;

        if (kind == "object") {
            // With neither modifier the expectation means "exists". wantActive is used only when
            // "active" was given, so its initial value does not matter.
            bool wantExists = true, wantActive = false;
            if (x.contains("exists"))
                if (auto err = Flag(x["exists"], "exists", wantExists); !err.empty()) return err;
            if (x.contains("active"))
                if (auto err = Flag(x["active"], "active", wantActive); !err.empty()) return err;
            engine::GameObject* go = nullptr;
            // Looks through all loaded scenes, not just the active one. Objects that are dead or
            // waiting to be destroyed count as gone, and of several with the same name the first
            // found is judged.
            for (engine::Scene* s : e.loadedScenes())
                for (engine::GameObject* g : s->GetAllGameObjects())
                    if (g->IsAlive() && !g->destroyPending() && g->name() == name) go = go ? go : g;
            // "exists": false settles the matter here, so an "active" beside it is checked for
            // type but not compared.
            if (!wantExists) return go ? "object '" + name + "' exists" : "";
            if (!go) return "object '" + name + "' not found";
            // Compares the state in the hierarchy, so an object that is itself switched on but
            // sits under an inactive parent counts as inactive.
            if (x.contains("active") && go->activeInHierarchy() != wantActive)
                return "object '" + name + "' active is " + (go->activeInHierarchy() ? "true" : "false");
            return "";
        }
        if (kind == "text") {
            std::string want;
            if (x.contains("equals"))
                if (auto err = Text(x["equals"], "equals", want); !err.empty()) return err;
            for (engine::Scene* s : e.loadedScenes())
                for (engine::GameObject* g : s->GetAllGameObjects()) {
                    // An object with the right name but no text component is passed over and the
                    // search goes on. The first one that has a text decides the result, whether it
                    // matches or not.
                    if (!g->IsAlive() || g->name() != name) continue;
                    std::string have;
                    if (auto* t = g->GetComponent<engine::Text>())
                        have = t->text();
                    else if (auto* t2 = g->GetComponent<engine::TMP_Text>())
                        have = t2->text();
                    else
                        continue;
                    return have == want ? "" : "text of '" + name + "' is '" + have + "', not '" + want + "'";
                }
            return "no text object '" + name + "'";
        }
        if (kind == "scene") {
            // With no active scene the name is empty, so the failure note reads "active scene is
            // ''" rather than following a null pointer.
            std::string have = e.activeScene() ? e.activeScene()->name() : "";
            return have == name ? "" : "active scene is '" + have + "', not '" + name + "'";
        }
        if (kind == "pref") return ExpectPref(x, name, e);
        if (kind == "log") {
            int n = 0;
            // Matches a part of the line, case included. A line that holds the text twice still
            // counts once.
            for (auto& l : recorder->logs)
                if (l.find(name) != std::string::npos) ++n;
            // An exact count takes the place of "at least one", which makes "count": 0 the way to
            // say that a line must not appear.
            if (count >= 0) return n == count ? "" : "log '" + name + "' seen " + std::to_string(n) + " times";
            return n > 0 ? "" : "no log line contains '" + name + "'";
        }
        // trace
        std::string field, want;
        if (x.contains("field"))
            if (auto err = Text(x["field"], "field", field); !err.empty()) return err;
        if (x.contains("equals")) {
            if (auto err = Text(x["equals"], "equals", want); !err.empty()) return err;
            // "equals" has nothing to compare with unless a field is named, so the pair is
            // required.
            if (field.empty()) return "'equals' in a 'trace' expectation needs a 'field'";
        }
        // "where": further fields a record must hold, each equal to its text.
        std::vector<std::pair<std::string, std::string>> where;
        if (x.contains("where")) {
            // An empty "where" would match every record and look like a filter, so it is refused.
            if (!x["where"].is_object() || x["where"].empty())
                return "'where' in a 'trace' expectation takes an object of field texts";
            for (auto it = x["where"].begin(); it != x["where"].end(); ++it) {
                std::string text;
                if (auto err = Text(it.value(), "where." + it.key(), text); !err.empty()) return err;
                where.emplace_back(it.key(), text);
            }
        }
        // True when each wanted pair is found among the record's fields. Fields beyond those named
        // in "where" do not matter.
        auto holds = [&where](const engine::TraceRecord& r) {
            for (auto& [wk, wv] : where) {
                bool found = false;
                for (auto& [k, v] : r.fields)
                    if (k == wk && FieldText(v) == wv) found = true;
                if (!found) return false;
            }
            return true;
        };
        int n = 0;
        // Without "field", each record of the kind that passes "where" counts once. With it,
        // matching fields are counted: if two such records hold format "banner" and "rewarded",
        // then field "format" with equals "banner" gives n = 1, so "count": 1 passes and "count":
        // 2 fails.
        for (auto& r : recorder->records) {
            if (r.kind != name || !holds(r)) continue;
            if (field.empty()) {
                ++n;
                continue;
            }
            for (auto& [k, v] : r.fields)
                if (k == field && FieldText(v) == want) ++n;
        }
        if (count >= 0) return n == count ? "" : "trace '" + name + "' matched " + std::to_string(n) + " times";
        if (field.empty()) return n > 0 ? "" : "no trace '" + name + "' record";
        return n > 0 ? "" : "no trace '" + name + "' record with " + field + " = '" + want + "'";
    }

    // One of int, float, string (the key holds a value of that type, equal to it) or present.
    std::string ExpectPref(const json& x, const std::string& key, engine::Engine& e) {
        // Adds up the four presence tests as 0 or 1, so both a missing check and a doubled one
        // differ from 1.
        const int checks =
            static_cast<int>(x.contains("int") + x.contains("float") + x.contains("string") + x.contains("present"));
        if (checks != 1) return "a 'pref' expectation takes one of 'int', 'float', 'string', 'present'";
        // Looked up once; the branches below compare with this one result.
        const auto have = e.prefs().Find(key);
        if (x.contains("present")) {
            bool want = false;
            if (auto err = Flag(x["present"], "present", want); !err.empty()) return err;
            // "present" is settled here without regard to the stored type or value.
            return have.has_value() == want ? "" : "pref '" + key + "' is " + (have ? "set" : "not set");
        }
        engine::PlayerPrefsStore::Value want;
        if (x.contains("int")) {
            long long v = 0;
            if (auto err = Whole(x["int"], "int", INT_MIN, INT_MAX, v); !err.empty()) return err;
            // The cast loses nothing, because Whole was given the range of int.
            want = static_cast<int>(v);
        } else if (x.contains("float")) {
            double v = 0;
            if (auto err = Number(x["float"], "float", -FLT_MAX, FLT_MAX, v); !err.empty()) return err;
            want = static_cast<float>(v);
        } else {
            std::string v;
            if (auto err = Text(x["string"], "string", v); !err.empty()) return err;
            want = v;
        }
        // Tested after the wanted value has been read, so a malformed expectation is reported as
        // such even when the key is missing.
        if (!have) return "pref '" + key + "' is not set";
        // The stored type is part of the expectation: an int 1 does not satisfy "float": 1, and
        // the note says that it holds an int (1). This test also makes std::get below sure to find
        // a float.
        if (have->index() != want.index())
            return "pref '" + key + "' holds " + TypeName(*have) + " (" + ValueText(*have) + "), not " + TypeName(want);
        // The float tolerance is absolute, 0.0001, so 0.75005 passes for 0.75 and 0.751 does not.
        // Ints and strings have to be equal exactly.
        const bool equal = std::holds_alternative<float>(want)
                               ? std::fabs(std::get<float>(*have) - std::get<float>(want)) <= 1e-4f
                               : *have == want;
        return equal ? "" : "pref '" + key + "' is " + ValueText(*have);
    }

    // Simulator outcomes from now on. The whole step is checked before any of it is applied.
    std::string Sim(const json& s) {
        // Works in two passes: the loop reads all keys into local lists, and the part after it
        // hands them to the simulators. New keys should follow the same split, so that an error
        // found in the loop returns with the simulators unchanged.
        if (!s.is_object() || s.empty()) return "'sim' takes an object of simulator settings";
        std::vector<AdChange> ads;
        // Fault and drive keys of each network, in order.
        std::vector<std::pair<std::string, std::string>> admobScript, maxScript;
        // These are copies. CheckAdScript writes into them as it goes, so several fault keys in
        // one step are checked on top of each other while the simulators' own faults stay as they
        // are.
        sdk::AdmobFaults admobFaults = sdk::ServiceHub::Get().admobSimulator().faults();
        sdk::AdmobFaults maxFaults = sdk::ServiceHub::Get().maxSimulator().faults();
        // Optional, so that "remote": {} still activates an empty set of values, while a missing
        // key leaves the active values alone.
        std::optional<std::map<std::string, std::string>> remote;
        std::vector<std::string> fetches;
        const json* reachability = nullptr;
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (AdFormats().count(key)) {
                if (!v.is_object() || v.empty()) return "'" + key + "' takes an object of ad formats";
                for (auto f = v.begin(); f != v.end(); ++f) {
                    // Fault and drive keys share the object with the format names, so they are
                    // sorted out first; what is left must be a known format.
                    if (AdScriptKeys(key).count(f.key())) {
                        auto& faults = key == "admob" ? admobFaults : maxFaults;
                        if (auto err = CheckAdScript(key, f.key(), f.value(), faults); !err.empty()) return err;
                        (key == "admob" ? admobScript : maxScript).emplace_back(f.key(), f.value().dump());
                        continue;
                    }
                    if (!AdFormats().at(key).count(f.key()))
                        return "unknown ad format '" + f.key() + "' of '" + key + "'";
                    if (auto err = AdFormat(key, f.key(), f.value(), hub, ads); !err.empty()) return err;
                }
            } else if (key == "reachability") {
                if (!v.is_string()) return "'reachability' is one of none, carrier, wifi";
                // Points into the step's own JSON, which outlives this call. The name itself is
                // checked by SetReachability below.
                reachability = &v;
            } else if (key == "remote") {
                if (!v.is_object()) return "'remote' takes an object of remote values";
                remote.emplace();
                for (auto r = v.begin(); r != v.end(); ++r) {
                    // A string is taken as it is, because dump() would put quotes round it. Other
                    // values use their JSON text, so true becomes "true" and 3 becomes "3".
                    if (r.value().is_string())
                        (*remote)[r.key()] = r.value().get<std::string>();
                    else if (r.value().is_boolean() ||
                             (r.value().is_number() && std::isfinite(r.value().get<double>())))
                        (*remote)[r.key()] = r.value().dump();
                    else
                        return "remote value '" + r.key() + "' takes a text, a number or true/false";
                }
            } else if (key == "fetch") {
                // A single outcome is wrapped into a list of one, so "error" and ["error"] take
                // the same path.
                const json list = v.is_string() ? json::array({v}) : v;
                if (!list.is_array() || list.empty()) return "'fetch' takes an outcome or a list of outcomes";
                for (const json& o : list) {
                    if (!o.is_string() || !FetchOutcomes().count(o.get<std::string>()))
                        return "'fetch' outcomes are success, throttled, error, pending, faulted, canceled";
                    fetches.push_back(o.get<std::string>());
                }
            } else {
                return "unknown key '" + key + "' in a 'sim' step";
            }
        }
        // Goes first because this call still checks the name: a bad one returns before anything
        // else is applied.
        if (reachability)
            if (auto err = SetReachability(*reachability); !err.empty()) return err;
        for (auto& a : ads) {
            // Remembered for AdFormat, which starts a later change to the same format from here.
            adFormats[{a.network, a.format}] = a.f;
            if (a.network == "admob")
                hub.admobSimulator().SetFormat(a.format, a.f);
            else
                hub.maxSimulator().SetFormat(a.format, a.f);
        }
        // The values were stored as JSON text, which is what Script is given. They follow the
        // sorted order in which nlohmann::json keeps keys, not the order written in the file.
        for (auto& [k, value] : admobScript)
            if (auto err = hub.admobSimulator().Script(k, value); !err.empty()) return "admob." + k + ": " + err;
        for (auto& [k, value] : maxScript)
            if (auto err = hub.maxSimulator().Script(k, value); !err.empty()) return "max." + k + ": " + err;
        if (remote) hub.firebaseSimulator().ActivateValues(*remote);
        // Outcomes are handed over in the order of the list.
        for (auto& o : fetches) hub.firebaseSimulator().ScriptFetchOutcome(o);
        return "";
    }

    // A network's faults (see sdk::AdmobFaults; both networks take them) and the ad on screen:
    // checked on a copy of the faults so that a bad key fails the step before anything is
    // applied. The mediation network also takes the name of the network that serves its fills.
    static const std::set<std::string>& AdScriptKeys(const std::string& network) {
        static const std::set<std::string> admob{"closeNow",   "watchToEnd",  "faults",
                                                 "noFill",     "loadLatency", "failToShow",
                                                 "closeEarly", "reward",      "callbacksOffMainThread"};
        // Built from the other set plus one key, so a fault added above is accepted for both
        // networks. The order of the two statics matters, since this one copies the first.
        static const std::set<std::string> max = [] {
            std::set<std::string> k = admob;
            k.insert("servedBy");
            return k;
        }();
        return network == "max" ? max : admob;
    }
    // Checks one key and its value for a network and changes nothing but the faults passed in,
    // which are Sim's copy.
    static std::string CheckAdScript(const std::string& network, const std::string& key, const json& v,
                                     sdk::AdmobFaults& faults) {
        const std::string name = "'" + network + "." + key + "'";
        if (key == "closeNow" || key == "watchToEnd") {
            // These are commands, not settings, so false is refused rather than taken as "do
            // nothing".
            if (v != json(true)) return name + " takes true";
            return sdk::SimulatedAdScreen::Current() ? "" : name + ": no ad on screen";
        }
        if (key == "servedBy")
            return v.is_string() && !v.get<std::string>().empty() ? "" : name + " takes a network name";
        // Limits numbers only; a value of another type goes on to ReadAdmobFaults. A latency
        // inside "faults" does not pass this test, because the key is then "faults".
        if (key == "loadLatency" && v.is_number() && v.get<double>() > kScenarioMaxWaitSeconds)
            return name + " is at most " + Num(kScenarioMaxWaitSeconds);
        // Brings both spellings to one form for the reader: "closeEarly": true becomes
        // {"closeEarly":true}, while the value of "faults" is already such an object.
        const std::string text = key == "faults" ? v.dump() : "{\"" + key + "\":" + v.dump() + "}";
        if (auto err = sdk::ReadAdmobFaults(text, faults); !err.empty()) return name + ": " + err;
        return "";
    }

    // Reads the new outcomes of one format into a full setting and appends it to out; Sim applies
    // it later.
    std::string AdFormat(const std::string& network, const std::string& format, const json& v, sdk::ServiceHub& hub,
                         std::vector<AdChange>& out) {
        if (!v.is_object() || v.empty()) return "'" + network + "." + format + "' takes an object of outcomes";
        // Starts from what this run set before, else from the simulation settings.
        sdk::AdFormatSimulation f;
        // Makes steps add up. If an earlier step set fillRate to 0 and this one names only
        // loadLatency, fillRate is still 0 in the result.
        if (auto it = adFormats.find({network, format}); it != adFormats.end())
            f = it->second;
        else
            f = network == "admob" ? hub.simulation().admob.Format(format) : hub.simulation().max.Format(format);
        // Number writes straight into the field of f, a local copy, so an error in a later key
        // throws the whole change away.
        for (auto k = v.begin(); k != v.end(); ++k) {
            const std::string name = network + "." + format + "." + k.key();
            std::string err;
            if (k.key() == "fillRate")
                err = Number(k.value(), name, 0, 1, f.fillRate);
            else if (k.key() == "loadLatency")
                err = Number(k.value(), name, 0, kScenarioMaxWaitSeconds, f.loadLatency);
            else if (k.key() == "showFailureRate")
                err = Number(k.value(), name, 0, 1, f.showFailureRate);
            else if (k.key() == "revenueUsd")
                err = Number(k.value(), name, 0, 1000, f.revenueUsd);
            else if (k.key() == "watchSeconds")
                err = Number(k.value(), name, 0, kScenarioMaxWaitSeconds, f.watchSeconds);
            else if (k.key() == "rewardRate")  // 0 withholds every reward
                err = Number(k.value(), name, 0, 1, f.rewardRate);
            else if (k.key() == "duplicateCallbacks")
                err = "'" + name + "' is not supported yet: the ad simulators cannot repeat a callback";
            else
                err = "unknown key '" + k.key() + "' in '" + network + "." + format + "'";
            if (!err.empty()) return err;
        }
        out.push_back({network, format, f});
        return "";
    }
};

// Registers the steps that need no more than the engine and the services, by the same route that
// callers use for their own. A handler receives the step's value as JSON text and parses it again.
// Exceptions are off there, so unreadable text becomes a discarded value and fails the type test.
ScenarioRunner::ScenarioRunner() : impl_(std::make_unique<Impl>()) {
    RegisterStep("click", [](const std::string& v, engine::Engine&) -> std::string {
        json j = json::parse(v, nullptr, false);
        if (!j.is_string()) return "'click' takes the name of a button's object";
        return engine::EventSystem::ClickByName(j.get<std::string>())
                   ? ""
                   : "no clickable button '" + j.get<std::string>() + "'";
    });
    // Movement and look axes of the player's input, held until changed: [x, y] each -1..1.
    auto axes = [](bool look) {
        // look is captured by value because the handler outlives this call; one body serves both
        // axes.
        return [look](const std::string& v, engine::Engine&) -> std::string {
            json j = json::parse(v, nullptr, false);
            const char* key = look ? "look" : "move";
            double x = 0, y = 0;
            // The array and size tests come before the indexing. Number's own text is dropped in
            // favour of one message that shows the expected pair.
            if (!j.is_array() || j.size() != 2 || !Number(j[0], key, -1, 1, x).empty() ||
                !Number(j[1], key, -1, 1, y).empty())
                return std::string("'") + key + "' takes [x, y], each from -1 to 1";
            // Looked up each time the step runs, since a scene change may have replaced the
            // object.
            auto* input = engine::FindObjectOfType<engine::CharacterInput>();
            if (!input) return "no player input in the scene";
            engine::Vector2 a{static_cast<float>(x), static_cast<float>(y)};
            if (look)
                input->SetLookInput(a);
            else
                input->SetMoveInput(a);
            return "";
        };
    };
    RegisterStep("move", axes(false));
    RegisterStep("look", axes(true));
    // The simulated link to the internet (sdk::NetworkSimulation): "down", "up", or an object of
    // its keys, e.g. {"flapUpSeconds": 20, "flapDownSeconds": 8}; it follows that from now on.
    RegisterStep("network", [](const std::string& v, engine::Engine& e) -> std::string {
        json j = json::parse(v, nullptr, false);
        // Starts from a fresh value, so nothing carries over from an earlier "network" step.
        sdk::NetworkSimulation n;
        if (j == json("down") || j == json("up")) {
            n.down = j == json("down");
        } else if (!j.is_object()) {
            return "'network' takes \"up\", \"down\" or an object of down, flapUpSeconds, flapDownSeconds";
        } else if (auto err = sdk::ReadNetworkSimulation(v, n); !err.empty()) {
            return "'network': " + err;
        }
        sdk::ServiceHub::Get().networkSimulator().Set(n, e.unscaledTime());
        return "";
    });
    // The same setting as {"sim": {"reachability": ...}}, kept as a step of its own.
    RegisterStep("reachability", [](const std::string& v, engine::Engine&) -> std::string {
        return SetReachability(json::parse(v, nullptr, false));
    });
}
// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
ScenarioRunner::~ScenarioRunner() = default;

// Registering a key again replaces its handler. A built-in name gains nothing from it, because
// RunText tries the built-in steps first.
void ScenarioRunner::RegisterStep(const std::string& key, StepHandler h) { impl_->handlers[key] = std::move(h); }

void ScenarioRunner::SetFrameHook(std::function<void(engine::Engine&)> hook) { impl_->frameHook = std::move(hook); }

void ScenarioRunner::SetStopCheck(std::function<bool()> stop) { impl_->stopCheck = std::move(stop); }

ScenarioResult ScenarioRunner::RunFile(const std::filesystem::path& file, engine::Engine& e) {
    std::error_code ec;
    // The error_code form reports a missing file through ec instead of throwing.
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::string problem;
    // ec is tested before the size, because file_size returns the largest possible value on an
    // error and the note would then speak of a huge file.
    if (ec || !in)
        problem = "cannot read scenario " + file.string() + (ec ? ": " + ec.message() : "");
    else if (size > kScenarioMaxFileBytes)
        problem = "scenario " + file.string() + " is " + std::to_string(size) + " bytes; at most " +
                  std::to_string(kScenarioMaxFileBytes) + " are read";
    // Reported like a failed step, with one failure and a note, though no step ran. An oversized
    // file leaves here before its content is read into memory.
    if (!problem.empty()) {
        ScenarioResult r;
        r.failures = 1;
        r.notes.push_back(problem);
        engine::Debug::LogError("Scenario: " + problem);
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), e);
}

ScenarioResult ScenarioRunner::RunText(const std::string& text, engine::Engine& e) {
    ScenarioResult result;
    // The one place that records a failure: it counts it, keeps the note for the caller and logs
    // it. It does not end the run; that is up to the code around it.
    auto fail = [&](const std::string& note) {
        ++result.failures;
        result.notes.push_back(note);
        engine::Debug::LogError("Scenario: " + note);
    };
    bool tooDeep = false;
    json doc = ParseBounded(text, tooDeep);
    // Asked before the general check, which would also catch the discarded value but give a
    // misleading reason.
    if (tooDeep) {
        fail("not a scenario: nested deeper than " + std::to_string(kScenarioMaxDepth) + " levels");
        return result;
    }
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        fail("not a scenario: expected an object with a \"steps\" list");
        return result;
    }
    static const std::set<std::string> topKeys{"name", "scene", "frameSeconds", "steps"};
    // A misspelt header key, such as "framesSeconds", stops the scenario instead of running it at
    // the default frame length.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!topKeys.count(it.key())) {
            fail("unknown key '" + it.key() + "' in the scenario (it has name, scene, frameSeconds, steps)");
            return result;
        }
    // Clears what an earlier run on the same runner left behind, so that its ad settings, stop
    // flag and recording cannot affect this one.
    impl_->frameSeconds = kScenarioDefaultFrameSeconds;
    impl_->stopped = false;
    impl_->adFormats.clear();
    impl_->recorder = std::make_shared<Recorder>();
    if (doc.contains("frameSeconds")) {
        if (auto err = Number(doc["frameSeconds"], "frameSeconds", kScenarioMinFrameSeconds, kScenarioMaxFrameSeconds,
                              impl_->frameSeconds);
            !err.empty()) {
            fail(err);
            return result;
        }
    }
    std::string scene;
    if (doc.contains("scene")) {
        if (auto err = Text(doc["scene"], "scene", scene); !err.empty()) {
            fail(err);
            return result;
        }
        // Found out before any step runs, so a wrong scene name gives one clear failure instead of
        // one for each step that relies on the scene.
        if (e.FindBuildIndex(scene) < 0) {
            fail("scene '" + scene + "' is not in the build list");
            return result;
        }
    }
    // Attached after the last early return, so those returns have nothing to detach. From here on
    // the function leaves through its end, where both sinks are removed.
    engine::Trace::AddSink(impl_->recorder);
    // The cast picks the recorder's LogSink side, and the same pointer is used for adding and
    // removing.
    auto logSink = std::static_pointer_cast<engine::LogSink>(impl_->recorder);
    engine::GetLogger().AddSink(logSink);
    try {
        // Requested while the recorder is attached, so that what the load traces or logs can be
        // expected by a step.
        if (!scene.empty()) engine::SceneManager::LoadScene(scene);
        static const std::set<std::string> builtIn{"wait",  "waitReal", "frames", "pause",
                                                   "focus", "app",      "expect", "sim"};
        // Keys that may stand beside a step's own key; a step not listed here takes none.
        static const std::map<std::string, std::set<std::string>> modifiers{{"wait", {"frozen"}}};
        int index = 0;
        for (const json& step : doc["steps"]) {
            // Counted from 1 for the notes. Malformed steps count too, so the numbers match the
            // positions in the file.
            ++index;
            ++result.steps;
            const std::string at = "step " + std::to_string(index);
            if (!step.is_object() || step.empty()) {
                fail(at + ": a step is an object naming what it does");
                continue;
            }
            // The step's kind is its one key that names a kind; any other key must belong to it.
            std::string key;
            std::string err;
            // Stops at the first clash. A key that names no kind is passed over here and judged by
            // OnlyKeys once the kind is known.
            for (auto it = step.begin(); it != step.end() && err.empty(); ++it) {
                const bool isKind = builtIn.count(it.key()) || impl_->handlers.count(it.key());
                if (!isKind) continue;
                if (!key.empty()) err = "a step does one thing; it has both '" + key + "' and '" + it.key() + "'";
                key = it.key();
            }
            if (err.empty() && key.empty()) err = "unknown step '" + step.begin().key() + "'";
            if (!err.empty()) {
                fail(at + ": " + err);
                continue;
            }
            auto mod = modifiers.find(key);
            err = OnlyKeys(step, key, mod == modifiers.end() ? std::set<std::string>{} : mod->second, "step");
            const json& v = step[key];
            if (!err.empty()) {
                // Named above.
            } else if (key == "wait") {
                err = impl_->Wait(step, e);
            } else if (key == "waitReal") {
                // Real seconds, so the scale is fixed at 1 and a freeze needs no mention. At 0.02
                // s a frame, 2 s is 100 frames here, where "wait" at scale 0.5 would run 200.
                double seconds = 0;
                long long frames = 0;
                err = Number(v, "waitReal", 0, kScenarioMaxWaitSeconds, seconds);
                if (err.empty()) err = impl_->FramesFor("waitReal", seconds, 1.0, frames);
                if (err.empty()) impl_->RunFrames(e, frames);
            } else if (key == "frames") {
                long long frames = 0;
                err = Whole(v, "frames", 0, kScenarioMaxStepFrames, frames);
                if (err.empty()) impl_->RunFrames(e, frames);
            } else if (key == "pause" || key == "focus") {
                bool on = false;
                err = Flag(v, key, on);
                if (err.empty() && key == "pause") e.SetApplicationPause(on);
                if (err.empty() && key == "focus") e.SetApplicationFocus(on);
            } else if (key == "app") {
                // A value that is not a string becomes an empty text, which matches neither name
                // and so gets the same error.
                const std::string where = v.is_string() ? v.get<std::string>() : "";
                if (where == "background" || where == "foreground")
                    e.SetApplicationBackground(where == "background");
                else
                    err = "'app' takes \"background\" or \"foreground\"";
            } else if (key == "expect") {
                err = v.is_object() ? impl_->Expect(v, e) : "'expect' takes an object";
            } else if (key == "sim") {
                err = impl_->Sim(v);
            } else {
                // at() finds the handler, because the key was accepted as a kind and the built-in
                // ones are dealt with above.
                err = impl_->handlers.at(key)(v.dump(), e);
            }
            if (!err.empty()) fail(at + " (" + key + "): " + err);
            // RunFrames sets this flag without returning an error text, so it is turned into a
            // failure here: a run cut short does not pass for a good one. The remaining steps are
            // skipped.
            if (impl_->stopped) {
                fail(at + " (" + key + "): stopped before the scenario's end");
                break;
            }
        }
    } catch (const std::exception& ex) {
        // Catches what a step, a handler or the game code under it throws. The rest of the
        // scenario is given up, yet the sinks below are still removed.
        fail(std::string("malformed scenario: ") + ex.what());
    }
    // Detaching stops the recording. The recorder itself stays in Impl until the next run replaces
    // it.
    engine::Trace::RemoveSink(impl_->recorder);
    engine::GetLogger().RemoveSink(logSink);
    return result;
}

}  // namespace app
