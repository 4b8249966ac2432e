// {"expect": {...}}: checks one thing and fails the step when it does not hold:
//   {"object": "MainMenuRoot", "active": true}  also "exists": false
//   {"scene": "_main_menu"}
//   {"text": "TimerText", "equals": "01:59"}
//   {"pref": "Cash", "int": 50}  or "float", "string" (the key holds a value of that type, equal
//                                to it), or "present": true/false
//   {"log": "Mission Started", "count": 1}  "count" optional
//   {"trace": "ad", "field": "event", "equals": "show", "where": {"format": "rewarded"}, "count": 1}
//                                "where": further fields the record must hold
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <variant>

#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"

namespace app::steps {

using nlohmann::json;
using PrefValue = engine::PlayerPrefsStore::Value;

namespace {

// An expectation as read from its JSON, before anything is looked at.
struct Expectation {
    std::string kind, name;
    long long count = -1;  // -1: at least one
    bool exists = true;
    std::optional<bool> active, present;
    std::string field, equals;
    std::vector<std::pair<std::string, std::string>> where;
    std::optional<PrefValue> pref;
};

// The fields of an expectation whose kind `out.kind` is known, each named from the expectation's
// top ('count', 'where.format').
void ReadFields(const engine::JsonReader& r, Expectation& out) {
    if (!r.Field(out.kind).Text(out.name) || !r.Optional("count", out.count, 0, INT_MAX) ||
        !r.Optional("exists", out.exists) || !r.Optional("field", out.field))
        return;
    bool flag = false;
    if (r.Has("active") && r.Field("active").Flag(flag)) out.active = flag;
    if (r.Has("equals")) {
        if (!r.Field("equals").Text(out.equals)) return;
        if (out.kind == "trace" && out.field.empty()) {
            r.Field("equals").Fail("in a 'trace' expectation needs a 'field'");
            return;
        }
    }
    if (r.Has("where")) {
        const engine::JsonReader where = r.Field("where");
        if (!where.IsObject()) return;
        if (where.value().empty()) where.Fail("takes an object of field texts, not an empty one");
        for (auto it = where.value().begin(); it != where.value().end(); ++it) {
            std::string text;
            if (!where.Field(it.key()).Text(text)) return;
            out.where.emplace_back(it.key(), text);
        }
    }
    if (out.kind != "pref") return;
    const int checks = static_cast<int>(r.Has("int") + r.Has("float") + r.Has("string") + r.Has("present"));
    if (checks != 1) {
        r.Fail("takes one of 'int', 'float', 'string', 'present'");
        return;
    }
    if (r.Has("present")) {
        if (r.Field("present").Flag(flag)) out.present = flag;
    } else if (r.Has("int")) {
        long long v = 0;
        if (r.Field("int").Whole(INT_MIN, INT_MAX, v)) out.pref = static_cast<std::int64_t>(v);
    } else if (r.Has("float")) {
        float v = 0;
        if (r.Field("float").Number(-FLT_MAX, FLT_MAX, v)) out.pref = v;
    } else {
        std::string v;
        if (r.Field("string").Text(v)) out.pref = v;
    }
}

std::string Read(const json& x, Expectation& out) {
    static const std::map<std::string, std::set<std::string>> kinds{{"object", {"exists", "active"}},
                                                                    {"text", {"equals"}},
                                                                    {"scene", {}},
                                                                    {"pref", {"int", "float", "string", "present"}},
                                                                    {"log", {"count"}},
                                                                    {"trace", {"field", "equals", "where", "count"}}};
    if (!x.is_object()) return "'expect' takes an object";
    for (auto it = x.begin(); it != x.end(); ++it)
        if (kinds.count(it.key())) {
            if (!out.kind.empty())
                return "an expectation checks one thing; it has both '" + out.kind + "' and '" + it.key() + "'";
            out.kind = it.key();
        }
    if (out.kind.empty())
        return x.empty() ? "an empty expectation"
                         : "unknown expectation key '" + engine::ShownText(x.begin().key()) + "'";
    return ReadValue(x, [&out](const engine::JsonReader& r) {
        std::set<std::string> allowed = kinds.at(out.kind);
        allowed.insert(out.kind);
        if (r.OnlyKeys(allowed, "a '" + out.kind + "' expectation")) ReadFields(r, out);
    });
}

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
                std::ostringstream o;
                o << x;
                return o.str();
            }
        },
        v);
}

const char* TypeName(const PrefValue& v) {
    return std::holds_alternative<std::int64_t>(v) ? "an int"
           : std::holds_alternative<float>(v)      ? "a float"
                                                   : "a string";
}

std::string ValueText(const PrefValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return Num(*f);
    return "'" + std::get<std::string>(v) + "'";
}

std::string Object(const Expectation& x, engine::Engine& e) {
    engine::GameObject* go = nullptr;
    for (engine::Scene* s : e.loadedScenes())
        for (engine::GameObject* g : s->GetAllGameObjects())
            if (g->IsAlive() && !g->destroyPending() && g->name() == x.name) go = go ? go : g;
    if (!x.exists) return go ? "object '" + x.name + "' exists" : "";
    if (!go) return "object '" + x.name + "' not found";
    if (x.active && go->activeInHierarchy() != *x.active)
        return "object '" + x.name + "' active is " + (go->activeInHierarchy() ? "true" : "false");
    return "";
}

std::string TextOf(const Expectation& x, engine::Engine& e) {
    for (engine::Scene* s : e.loadedScenes())
        for (engine::GameObject* g : s->GetAllGameObjects()) {
            if (!g->IsAlive() || g->name() != x.name) continue;
            std::string have;
            if (auto* t = g->GetComponent<engine::Text>())
                have = t->text();
            else if (auto* t2 = g->GetComponent<engine::TMP_Text>())
                have = t2->text();
            else
                continue;
            return have == x.equals ? "" : "text of '" + x.name + "' is '" + have + "', not '" + x.equals + "'";
        }
    return "no text object '" + x.name + "'";
}

std::string Pref(const Expectation& x, engine::Engine& e) {
    const auto have = e.prefs().Find(x.name);
    if (x.present)
        return have.has_value() == *x.present ? "" : "pref '" + x.name + "' is " + (have ? "set" : "not set");
    const PrefValue& want = *x.pref;
    if (!have) return "pref '" + x.name + "' is not set";
    if (have->index() != want.index())
        return "pref '" + x.name + "' holds " + TypeName(*have) + " (" + ValueText(*have) + "), not " + TypeName(want);
    const bool equal = std::holds_alternative<float>(want)
                           ? std::fabs(std::get<float>(*have) - std::get<float>(want)) <= 1e-4f
                           : *have == want;
    return equal ? "" : "pref '" + x.name + "' is " + ValueText(*have);
}

std::string Log(const Expectation& x, const std::vector<std::string>& logs) {
    int n = 0;
    for (auto& l : logs)
        if (l.find(x.name) != std::string::npos) ++n;
    if (x.count >= 0) return n == x.count ? "" : "log '" + x.name + "' seen " + std::to_string(n) + " times";
    return n > 0 ? "" : "no log line contains '" + x.name + "'";
}

std::string TraceOf(const Expectation& x, const std::vector<engine::TraceRecord>& records) {
    auto holds = [&x](const engine::TraceRecord& r) {
        for (auto& [wk, wv] : x.where) {
            bool found = false;
            for (auto& [k, v] : r.fields)
                if (k == wk && FieldText(v) == wv) found = true;
            if (!found) return false;
        }
        return true;
    };
    int n = 0;
    for (auto& r : records) {
        if (r.kind != x.name || !holds(r)) continue;
        if (x.field.empty()) {
            ++n;
            continue;
        }
        for (auto& [k, v] : r.fields)
            if (k == x.field && FieldText(v) == x.equals) ++n;
    }
    if (x.count >= 0) return n == x.count ? "" : "trace '" + x.name + "' matched " + std::to_string(n) + " times";
    if (x.field.empty()) return n > 0 ? "" : "no trace '" + x.name + "' record";
    return n > 0 ? "" : "no trace '" + x.name + "' record with " + x.field + " = '" + x.equals + "'";
}

}  // namespace

ScenarioStepKind ExpectStep() {
    ScenarioStepKind k;
    k.name = "expect";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        Expectation x;
        return Read(step["expect"], x);
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        Expectation x;
        if (auto err = Read(step["expect"], x); !err.empty()) return err;
        engine::Engine& e = ctx.engine();
        if (x.kind == "object") return Object(x, e);
        if (x.kind == "text") return TextOf(x, e);
        if (x.kind == "scene") {
            const std::string have = e.activeScene() ? e.activeScene()->name() : "";
            return have == x.name ? "" : "active scene is '" + have + "', not '" + x.name + "'";
        }
        if (x.kind == "pref") return Pref(x, e);
        if (x.kind == "log") return Log(x, ctx.logLines());
        return TraceOf(x, ctx.traceRecords());
    };
    return k;
}

}  // namespace app::steps
