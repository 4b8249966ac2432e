/*
 * Turns a template file into the fetch answer a local endpoint gives back, and leaves other text
 * as it is. The file is bounded in size and depth, parsed, and sorted by its top-level keys. A
 * template is then walked by Reader, which gathers condition names, values and an error in its
 * fields, and the values are written out as a new JSON body. The whole template is checked before
 * that body is built, so a refused one yields no partial answer.
 */
#include "sdk/RemoteConfigTemplate.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/JsonReader.h"
#include "sdk/Firebase.h"

namespace sdk {

using nlohmann::json;

namespace {

// A template nests six levels at most (group, parameters, parameter, conditional values, value).
constexpr int kMaxDepth = 16;

// Made for one template and then dropped: its sets and lists are not cleared between uses. Its
// methods return false once Fail has stored a reason, and callers pass the false on at once, so
// `error` describes the first problem met.
struct Reader {
    std::set<std::string> conditions;
    std::map<std::string, std::string> entries;
    std::vector<std::string> conditionalKeys;
    std::set<std::string> seen;
    std::string error;

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // `value` (text) is of `type` as the console checks it on publishing.
    bool OfType(const std::string& where, const std::string& type, const std::string& value) {
        // STRING and PARAMETER_VALUE_TYPE_UNSPECIFIED have no rule here, so any text passes for
        // them. BOOLEAN takes only the two exact words, which is stricter than
        // ConfigValue::ToBool.
        if (type == "NUMBER" && !ConfigValue::ToDouble(value))
            return Fail(where + " \"" + engine::ShownText(value) + "\" is not a NUMBER");
        if (type == "BOOLEAN" && value != "true" && value != "false")
            return Fail(where + " \"" + engine::ShownText(value) + "\" is not a BOOLEAN (true or false)");
        if (type == "JSON" && !json::accept(value)) return Fail(where + " is not valid JSON");
        return true;
    }

    // A defaultValue or conditional value: {"value": "text"} or {"useInAppDefault": true}.
    // `out` is the text, or empty when the in-app default is meant.
    bool Value(const std::string& where, const json& v, const std::string& type, std::optional<std::string>& out) {
        out.reset();
        if (!v.is_object()) return Fail(where + " is not an object");
        // A true here wins over a "value" beside it, which is then not looked at; false falls
        // through to the value.
        if (auto u = v.find("useInAppDefault"); u != v.end()) {
            if (!u->is_boolean()) return Fail(where + ".useInAppDefault is not true or false");
            if (u->get<bool>()) return true;
        }
        auto text = v.find("value");
        if (text == v.end()) return true;  // personalization and rollout values: not served here
        if (!text->is_string()) return Fail(where + ".value is not a text");
        out = text->get<std::string>();
        return OfType(where + ".value", type, *out);
    }

    // `where` is the path shown in messages, with names passed through ShownText; `key` is the raw
    // name that is stored and compared.
    bool Parameter(const std::string& where, const std::string& key, const json& p) {
        if (!p.is_object()) return Fail(where + " is not an object");
        // `seen` spans the top-level parameters and the groups, because both end up in one flat
        // `entries`: a key that stands in "parameters" and again in a group is refused.
        if (!seen.insert(key).second) return Fail(where + ": the parameter is in the template twice");
        // A parameter without valueType counts as STRING, so its value gets no format check.
        std::string type = "STRING";
        if (auto t = p.find("valueType"); t != p.end()) {
            static const std::set<std::string> kTypes{"STRING", "NUMBER", "BOOLEAN", "JSON",
                                                      "PARAMETER_VALUE_TYPE_UNSPECIFIED"};
            if (!t->is_string() || !kTypes.count(t->get<std::string>()))
                return Fail(where + ".valueType is not one of STRING, NUMBER, BOOLEAN, JSON");
            type = t->get<std::string>();
        }
        if (auto d = p.find("description"); d != p.end() && !d->is_string())
            return Fail(where + ".description is not a text");
        std::optional<std::string> value;
        if (auto d = p.find("defaultValue"); d != p.end()) {
            if (!Value(where + ".defaultValue", *d, type, value)) return false;
        }
        if (auto c = p.find("conditionalValues"); c != p.end()) {
            if (!c->is_object()) return Fail(where + ".conditionalValues is not an object");
            for (auto& [name, cv] : c->items()) {
                const std::string at = where + ".conditionalValues." + engine::ShownText(name);
                if (!conditions.count(name)) return Fail(at + ": the template has no such condition");
                // Conditional values are checked like the default and then dropped, since the
                // answer holds default values only.
                std::optional<std::string> ignored;
                if (!Value(at, cv, type, ignored)) return false;
            }
            if (!c->empty()) conditionalKeys.push_back(key);
        }
        // Without a value the key is left out of the answer. emplace cannot meet an existing key
        // here, because `seen` has already ruled that out.
        if (value) entries.emplace(key, *value);
        return true;
    }

    bool Parameters(const std::string& where, const json& ps) {
        if (!ps.is_object()) return Fail(where + " is not an object");
        for (auto& [key, p] : ps.items())
            if (!Parameter(where + "." + engine::ShownText(key), key, p)) return false;
        return true;
    }

    bool Template(const json& t) {
        // Conditions are read first, wherever they stand in the file, because Parameter looks up
        // each conditional value's name in `conditions`; read later, valid templates would be
        // refused.
        if (auto c = t.find("conditions"); c != t.end()) {
            if (!c->is_array()) return Fail("conditions is not a list");
            for (std::size_t i = 0; i < c->size(); ++i) {
                const json& cond = (*c)[i];
                // For an entry that is not an object `name` is only a filler; the test below asks
                // is_object first, so it is not dereferenced.
                auto name = cond.is_object() ? cond.find("name") : cond.end();
                if (!cond.is_object() || name == cond.end() || !name->is_string())
                    return Fail("conditions[" + std::to_string(i) + "] has no name");
                conditions.insert(name->get<std::string>());
            }
        }
        if (auto ps = t.find("parameters"); ps != t.end() && !Parameters("parameters", *ps)) return false;
        if (auto gs = t.find("parameterGroups"); gs != t.end()) {
            if (!gs->is_object()) return Fail("parameterGroups is not an object");
            for (auto& [name, g] : gs->items()) {
                const std::string where = "parameterGroups." + engine::ShownText(name);
                if (!g.is_object()) return Fail(where + " is not an object");
                if (auto ps = g.find("parameters"); ps != g.end() && !Parameters(where + ".parameters", *ps))
                    return false;
            }
        }
        return true;
    }
};

// A missing or oddly typed version is no error: it gives "", and the answer goes out without
// templateVersion. Both "12" and 12 give "12".
std::string VersionOf(const json& t) {
    auto v = t.find("version");
    if (v == t.end() || !v->is_object()) return "";
    auto n = v->find("versionNumber");
    if (n == v->end()) return "";
    if (n->is_string()) return n->get<std::string>();
    if (n->is_number_integer()) return n->dump();
    return "";
}

}  // namespace

std::optional<RemoteServedAnswer> ServedRemoteAnswer(std::string_view fileText, std::size_t maxBytes,
                                                     std::string* error) {
    auto fail = [error](std::string why) -> std::optional<RemoteServedAnswer> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (fileText.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    RemoteServedAnswer a;
    // The raw text is the body from the start; only the template branch at the end replaces it.
    a.body = std::string(fileText);
    bool tooDeep = false;
    // Returning false makes the parser drop the element while it reads on, so the deep parts are
    // not kept. `tooDeep` is tested before the parse result, because the tree may by then lack
    // parts without any other sign.
    json::parser_callback_t bound = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    json t = json::parse(fileText.begin(), fileText.end(), bound, false);
    if (tooDeep) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (t.is_discarded() || !t.is_object()) return a;  // the fetch says what is wrong with it
    // Looked for first, so a file with both "entries" and template keys is served as it stands.
    if (t.contains("entries")) {
        a.shape = RemoteFileShape::Entries;
        return a;
    }
    // One of the four keys is enough: a file with only "version" counts as a template and is
    // answered with EMPTY_CONFIG.
    if (!t.contains("parameters") && !t.contains("parameterGroups") && !t.contains("conditions") &&
        !t.contains("version"))
        return a;
    a.shape = RemoteFileShape::Template;
    Reader r;
    if (!r.Template(t)) return fail(r.error);
    a.templateVersion = VersionOf(t);
    // Counts served values, not parameters: with one default of "false" and one useInAppDefault
    // this is 1 and the state is UPDATE; with the second alone it is 0 and the state EMPTY_CONFIG.
    a.values = r.entries.size();
    a.conditionalKeys = std::move(r.conditionalKeys);
    json answer = json::object();
    if (r.entries.empty()) {
        answer["state"] = "EMPTY_CONFIG";
    } else {
        answer["entries"] = r.entries;
        answer["state"] = "UPDATE";
    }
    if (!a.templateVersion.empty()) answer["templateVersion"] = a.templateVersion;
    // dump throws on text that is not valid UTF-8; the strings here come out of a successful
    // parse, which has checked that.
    a.body = answer.dump(2);
    return a;
}

}  // namespace sdk
