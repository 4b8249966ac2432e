/*
 * Turns a JSON condition into a Condition and tests it against the running game. Reading finds the
 * one key that names the kind, refuses keys that do not go with it, then fills the fields, or
 * reads the nested conditions of 'not', 'any' and 'all' by recursion. Testing picks a helper by
 * kind, and each helper returns an empty text when the condition holds or a description of what
 * was found. Testing dereferences optionals and takes parts that only a successful read fills in,
 * so a condition must be read without error before it is tested.
 */
#include "app/steps/Condition.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "app/steps/StepValues.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"

namespace app::steps {

using nlohmann::json;
using PrefValue = Condition::PrefValue;

namespace {

// The fields of a condition whose kind `out.kind` is known and not a combination, each named
// from the condition's top ('count', 'where.format').
void ReadFields(const engine::JsonReader& r, Condition& out) {
    bool flag = false;
    if (out.kind == "timeScale") {
        r.Field("timeScale").Number(0, 100, out.scale);
        return;
    }
    if (out.kind == "frozen") {
        if (r.Field("frozen").Flag(flag)) out.active = flag;
        return;
    }
    // The kinds left all have a text under their own key, so {"object": "Door"} gives the name
    // "Door"; 'timeScale' and 'frozen' hold a number and a flag and had to return before this.
    if (!r.Field(out.kind).Text(out.name)) return;
    if (out.kind == "freeze") {
        // The flag is stored even when 'held' is absent, because Freeze dereferences `active`
        // without a check.
        bool held = true;
        if (r.Optional("held", held)) out.active = held;
        return;
    }
    // A given count cannot be negative, which keeps -1 free to mean that none was given; 0 is
    // allowed and asks that nothing matched.
    if (!r.Optional("count", out.count, 0, INT_MAX) || !r.Optional("exists", out.exists) ||
        !r.Optional("field", out.field))
        return;
    if (r.Has("active") && r.Field("active").Flag(flag)) out.active = flag;
    if (r.Has("equals")) {
        if (!r.Field("equals").Text(out.equals)) return;
        // TraceOf compares `equals` only against the named field, so without 'field' the text
        // would be silently ignored.
        if (out.kind == "trace" && out.field.empty()) {
            r.Field("equals").Fail("in a 'trace' expectation needs a 'field'");
            return;
        }
    }
    // 'contains' shares the `equals` member and sets a flag that tells TextOf how to compare, so
    // the two keys cannot both be given.
    if (r.Has("contains")) {
        if (r.Has("equals")) {
            r.Fail("takes 'equals' or 'contains', not both");
            return;
        }
        if (!r.Field("contains").Text(out.equals)) return;
        out.contains = true;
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
    // Exactly one of the four may appear: 'int' with 'present' sums to 2 and none sums to 0, and
    // both are refused. Pref relies on this, since it dereferences `pref` whenever `present` is
    // unset.
    const int checks = static_cast<int>(r.Has("int") + r.Has("float") + r.Has("string") + r.Has("present"));
    if (checks != 1) {
        r.Fail("takes one of 'int', 'float', 'string', 'present'");
        return;
    }
    if (r.Has("present")) {
        if (r.Field("present").Flag(flag)) out.present = flag;
    } else if (r.Has("int")) {
        long long v = 0;
        // The range is that of an int but the value is stored as 64 bits, the integer alternative
        // of PrefValue, so that its variant index can match the stored one.
        if (r.Field("int").Whole(INT_MIN, INT_MAX, v)) out.pref = static_cast<std::int64_t>(v);
    } else if (r.Has("float")) {
        float v = 0;
        if (r.Field("float").Number(-FLT_MAX, FLT_MAX, v)) out.pref = v;
    } else {
        std::string v;
        if (r.Field("string").Text(v)) out.pref = v;
    }
}

// Reads one condition and calls itself for nested ones. `out` must be freshly made: a kind already
// set in it would be reported as a second kind.
std::string ReadOne(const json& x, Condition& out) {
    // Each kind with the further keys it accepts; the kind's own key is added to the set below.
    static const std::map<std::string, std::set<std::string>> kinds{{"object", {"exists", "active"}},
                                                                    {"text", {"equals", "contains"}},
                                                                    {"scene", {}},
                                                                    {"pref", {"int", "float", "string", "present"}},
                                                                    {"log", {"count"}},
                                                                    {"trace", {"field", "equals", "where", "count"}},
                                                                    {"timeScale", {}},
                                                                    {"frozen", {}},
                                                                    {"freeze", {"held"}},
                                                                    {"not", {}},
                                                                    {"any", {}},
                                                                    {"all", {}}};
    if (!x.is_object()) return "'expect' takes an object";
    // The whole object is scanned instead of stopping at the first kind, so {"object": "A",
    // "scene": "B"} is refused rather than checked by half.
    for (auto it = x.begin(); it != x.end(); ++it)
        if (kinds.count(it.key())) {
            if (!out.kind.empty())
                return "an expectation checks one thing; it has both '" + out.kind + "' and '" + it.key() + "'";
            out.kind = it.key();
        }
    if (out.kind.empty())
        return x.empty() ? "an empty expectation"
                         : "unknown expectation key '" + engine::ShownText(x.begin().key()) + "'";
    std::set<std::string> allowed = kinds.at(out.kind);
    allowed.insert(out.kind);
    if (out.kind == "not" || out.kind == "any" || out.kind == "all") {
        if (auto err = ReadValue(
                x, [&](const engine::JsonReader& r) { r.OnlyKeys(allowed, "a '" + out.kind + "' expectation"); });
            !err.empty())
            return err;
        const json& v = x[out.kind];
        // Wrapping the single condition of 'not' in an array lets the loop below serve all three
        // combinations, and gives 'not' exactly one part.
        const json list = out.kind == "not" ? json::array({v}) : v;
        if (!list.is_array() || list.empty())
            return "'" + out.kind + "' takes " + (out.kind == "not" ? "a condition" : "a list of conditions");
        for (const json& c : list) {
            // The part is added first and then filled in place, so after an error `out` may hold a
            // half-read part and should not be tested.
            out.parts.emplace_back();
            if (auto err = ReadOne(c, out.parts.back()); !err.empty()) return err;
        }
        return "";
    }
    return ReadValue(x, [&](const engine::JsonReader& r) {
        // Stray keys are refused before any field is read, so a misspelt option fails the read
        // instead of leaving its default in force.
        if (r.OnlyKeys(allowed, "a '" + out.kind + "' expectation")) ReadFields(r, out);
    });
}

}  // namespace

// TraceOf passes both 'where' and 'equals' comparisons through this text, so a condition that says
// "true" matches a boolean true as well as the text "true".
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
                // A default stream keeps six significant digits, so a floating-point 0.1234567
                // becomes "0.123457" and a condition has to state that shorter form.
                std::ostringstream o;
                o << x;
                return o.str();
            }
        },
        v);
}

namespace {

const char* TypeName(const PrefValue& v) {
    return std::holds_alternative<std::int64_t>(v) ? "an int"
           : std::holds_alternative<float>(v)      ? "a float"
                                                   : "a string";
}

// The final std::get relies on a string being the only alternative left once the two tests above
// it fail.
std::string ValueText(const PrefValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return Num(*f);
    return "'" + std::get<std::string>(v) + "'";
}

std::string Object(const Condition& x, engine::Engine& e) {
    engine::GameObject* go = nullptr;
    // Where several live objects share the name, the first one found decides. One whose
    // destruction is pending counts as gone already.
    for (engine::Scene* s : e.loadedScenes())
        for (engine::GameObject* g : s->GetAllGameObjects())
            if (g->IsAlive() && !g->destroyPending() && g->name() == x.name) go = go ? go : g;
    // With 'exists' false the answer is settled here, and 'active' is not looked at.
    if (!x.exists) return go ? "object '" + x.name + "' exists" : "";
    if (!go) return "object '" + x.name + "' not found";
    if (x.active && go->activeInHierarchy() != *x.active)
        return "object '" + x.name + "' active is " + (go->activeInHierarchy() ? "true" : "false");
    return "";
}

// The first live object of that name with a text component decides, even if a later one would
// match; namesakes without such a component are passed over.
std::string TextOf(const Condition& x, engine::Engine& e) {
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
            // With the text "01:59", 'contains' "1:5" holds, while 'equals' "1:59" misses because
            // it compares the whole text.
            if (x.contains)
                return have.find(x.equals) != std::string::npos
                           ? ""
                           : "text of '" + x.name + "' is '" + have + "', without '" + x.equals + "'";
            return have == x.equals ? "" : "text of '" + x.name + "' is '" + have + "', not '" + x.equals + "'";
        }
    return "no text object '" + x.name + "'";
}

std::string Pref(const Condition& x, engine::Engine& e) {
    const auto have = e.prefs().Find(x.name);
    // 'present' asks only whether the key is set, so it is answered before `pref`, which is empty
    // in that case.
    if (x.present)
        return have.has_value() == *x.present ? "" : "pref '" + x.name + "' is " + (have ? "set" : "not set");
    const PrefValue& want = *x.pref;
    if (!have) return "pref '" + x.name + "' is not set";
    // Types must agree before values are compared: a stored int 1 misses a wanted float 1. The
    // std::get calls below also need this, as they throw on another alternative.
    if (have->index() != want.index())
        return "pref '" + x.name + "' holds " + TypeName(*have) + " (" + ValueText(*have) + "), not " + TypeName(want);
    // Floats get a tolerance of 0.0001, so a stored 0.50005 meets a wanted 0.5 and 0.501 does not;
    // ints and strings must be identical.
    const bool equal = std::holds_alternative<float>(want)
                           ? std::fabs(std::get<float>(*have) - std::get<float>(want)) <= 1e-4f
                           : *have == want;
    return equal ? "" : "pref '" + x.name + "' is " + ValueText(*have);
}

// Counts lines from index `from` on; a line that holds the text twice still counts once. With a
// count the number must be exact, so 0 asserts that no such line came.
std::string Log(const Condition& x, const std::vector<std::string>& logs, std::size_t from) {
    int n = 0;
    for (std::size_t i = from; i < logs.size(); ++i)
        if (logs[i].find(x.name) != std::string::npos) ++n;
    if (x.count >= 0) return n == x.count ? "" : "log '" + x.name + "' seen " + std::to_string(n) + " times";
    return n > 0 ? "" : "no log line contains '" + x.name + "'";
}

std::string TraceOf(const Condition& x, const std::vector<engine::TraceRecord>& records, std::size_t from) {
    // A record holds when each 'where' pair is found among its fields; with no pairs, every record
    // does.
    auto holds = [&x](const engine::TraceRecord& r) {
        for (auto& [wk, wv] : x.where) {
            bool found = false;
            for (auto& [k, v] : r.fields)
                if (k == wk && FieldText(v) == wv) found = true;
            if (!found) return false;
        }
        return true;
    };
    // Wanting 'event' = 'show' where 'format' is 'rewarded', the records show/rewarded,
    // show/banner and load/rewarded give 1: the second fails 'where' and the third fails the
    // field.
    int n = 0;
    for (std::size_t i = from; i < records.size(); ++i) {
        const engine::TraceRecord& r = records[i];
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

std::string Freeze(const Condition& x, engine::Engine& e) {
    bool held = false;
    // For the holder "Gate (Game::Door)", the name "Gate" matches as the start before " (" and
    // "Game::Door" as the whole bracketed end. Plain "Door" matches neither, since the bracket
    // must open right before the name.
    for (const std::string& holder : e.FreezeHolders())
        held = held || holder == x.name || holder.rfind(x.name + " (", 0) == 0 ||
               (holder.size() > x.name.size() + 2 && holder.ends_with("(" + x.name + ")"));
    if (held == *x.active) return "";
    return "'" + x.name + "' " + (held ? "holds a freeze" : "holds no freeze");
}

}  // namespace

std::string ReadCondition(const json& x, Condition& out) { return ReadOne(x, out); }

// Tests the kinds in turn; 'any' and 'all' are what remains at the end. Nested conditions get the
// same two starting points, so a log or trace condition inside a combination counts from where the
// outer one does.
std::string ConditionMiss(const Condition& x, ScenarioStepContext& ctx, std::size_t logsFrom, std::size_t recordsFrom) {
    engine::Engine& e = ctx.engine();
    if (x.kind == "object") return Object(x, e);
    if (x.kind == "text") return TextOf(x, e);
    if (x.kind == "scene") {
        // With no active scene the name is taken as empty, which avoids a null dereference and
        // shows up in the message as ''.
        const std::string have = e.activeScene() ? e.activeScene()->name() : "";
        return have == x.name ? "" : "active scene is '" + have + "', not '" + x.name + "'";
    }
    if (x.kind == "pref") return Pref(x, e);
    if (x.kind == "log") return Log(x, ctx.logLines(), logsFrom);
    if (x.kind == "trace") return TraceOf(x, ctx.traceRecords(), recordsFrom);
    if (x.kind == "timeScale")
        return std::fabs(e.timeScale() - x.scale) <= 1e-4 ? "" : "time scale is " + Num(e.timeScale());
    if (x.kind == "frozen") {
        const bool frozen = e.IsFrozen() || e.timeScale() <= 0;
        return frozen == *x.active ? "" : frozen ? "the game is frozen" : "the game is not frozen";
    }
    if (x.kind == "freeze") return Freeze(x, e);
    // Only whether the part missed matters here; its own message is dropped, as there is none when
    // the part holds.
    if (x.kind == "not") return ConditionMiss(x.parts[0], ctx, logsFrom, recordsFrom).empty() ? "it holds" : "";
    // 'any' stops at the first part that holds and 'all' at the first that misses. Only 'any'
    // gathers texts, so two failed parts read like "active scene is 'B', not 'A'; the game is not
    // frozen".
    std::string misses;
    for (const Condition& part : x.parts) {
        std::string miss = ConditionMiss(part, ctx, logsFrom, recordsFrom);
        if (x.kind == "any" && miss.empty()) return "";
        if (x.kind == "all" && !miss.empty()) return miss;
        misses += (misses.empty() ? "" : "; ") + miss;
    }
    // Reaching this point means that no part of 'any' held, or that every part of 'all' did.
    return x.kind == "any" ? misses : "";
}

}  // namespace app::steps
