/*
 * Turns the body of a remote-values answer into a map of key to text. The public parse function
 * runs the cheap checks first (size, then nesting), parses the JSON without exceptions, and picks
 * the reader by whether "state" is present: the fetch reader collects bad values one by one, the
 * other stops at the first. Both look up a key's kind in the caller's `expected` map and fall back
 * to String for an unknown key. Failures come back as nullopt with a reason in `error`.
 */
#include "sdk/RemoteConfigParser.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "sdk/Firebase.h"

namespace sdk {

using namespace engine;

namespace {

constexpr int kMaxDepth = 8;

// Nesting depth outside strings, so a deeply nested answer is refused before it is parsed.
bool DepthWithin(std::string_view s, int limit) {
    // Only counts; whether the brackets pair up is left to the JSON parser. With limit 8, eight
    // opening brackets in a row pass, and the ninth makes depth 9 and ends the scan.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : s) {
        if (inString) {
            // The character after a backslash is skipped unread, so in "a\"[" the inner quote does
            // not close the string and the bracket is not counted. Without this, a text holding
            // brackets could get a flat answer refused.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

// Returning false lets a bool function fail in one statement; functions that return an optional
// call it for the reason and then return nullopt themselves. `error` may be null.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The server's text as it may appear in a reason (which is logged): control characters shown as
// '?' so it stays on one line, and at most 64 characters.
std::string Shown(const std::string& text) {
    constexpr std::size_t kMax = 64;
    std::string q;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        // Made unsigned before comparing: where char is signed, bytes from 0x80 up would be
        // negative, count as below 0x20, and non-ASCII letters would turn into question marks.
        unsigned char c = static_cast<unsigned char>(text[i]);
        q += (c < 0x20 || c == 0x7f) ? '?' : text[i];
    }
    if (text.size() > kMax) q += "...";
    return q;
}

std::string Quoted(const std::string& key) { return "\"" + Shown(key) + "\""; }

// Used for the shape without "state". A Bool comes out as "true" or "false" whichever accepted
// spelling came in. On failure `out` is left as it was.
bool ToText(const std::string& key, const nlohmann::json& v, RemoteValueKind kind, std::string& out,
            std::string* error) {
    switch (kind) {
        case RemoteValueKind::Bool:
            if (v.is_boolean()) {
                out = v.get<bool>() ? "true" : "false";
                return true;
            }
            if (v.is_string()) {
                if (auto b = ConfigValue::ToBool(v.get<std::string>())) {
                    out = *b ? "true" : "false";
                    return true;
                }
            }
            return Fail(error, Quoted(key) + " is not a boolean");
        case RemoteValueKind::Number:
            if (v.is_number()) {
                double d = v.get<double>();
                if (!std::isfinite(d)) return Fail(error, Quoted(key) + " is not a finite number");
                // Whole numbers keep their own digits: 9007199254740993 passed through a double
                // would become 9007199254740992. Floats go through NumberText, so 12.50 becomes
                // "12.5" and 12.0 becomes "12".
                out = v.is_number_float() ? NumberText(d) : v.dump();
                return true;
            }
            if (v.is_string()) {
                if (auto d = ConfigValue::ToDouble(v.get<std::string>())) {
                    out = NumberText(*d);
                    return true;
                }
            }
            return Fail(error, Quoted(key) + " is not a number");
        case RemoteValueKind::String:
            if (v.is_string())
                out = v.get<std::string>();
            else if (v.is_boolean() || v.is_number())
                out = v.dump();
            else
                return Fail(error, Quoted(key) + " is not a plain value");
            return true;
    }
    return false;
}

// A fetch answer's text value, checked against its key's kind as the typed reads take it; an
// empty reason when it reads.
std::string CheckText(const std::string& key, const nlohmann::json& v, RemoteValueKind kind) {
    // Only tests whether the text reads; the caller stores the original spelling, so unlike in
    // ToText nothing is normalised.
    if (!v.is_string()) return Quoted(key) + " is not a text value";
    const std::string& text = v.get<std::string>();
    if (kind == RemoteValueKind::Bool && !ConfigValue::ToBool(text))
        return Quoted(key) + " = " + Quoted(text) + " is not a boolean";
    if (kind == RemoteValueKind::Number && !ConfigValue::ToDouble(text))
        return Quoted(key) + " = " + Quoted(text) + " is not a number";
    return "";
}

std::optional<RemoteTemplateState> StateNamed(const std::string& name) {
    // Compares with ToString, so the names stand in one place. A new state must be added to this
    // list as well, or its answers are refused as unknown.
    for (auto s : {RemoteTemplateState::Update, RemoteTemplateState::NoChange, RemoteTemplateState::NoTemplate,
                   RemoteTemplateState::EmptyConfig})
        if (name == ToString(s)) return s;
    return std::nullopt;
}

// The service's fetch answer; see the header.
std::optional<RemoteConfigAnswer> ParseFetchAnswer(const nlohmann::json& j,
                                                   const std::map<std::string, RemoteValueKind>& expected,
                                                   std::string* error) {
    RemoteConfigAnswer a;
    a.shape = RemoteAnswerShape::Fetch;
    // `at` throws on a missing key; the caller comes here only after it has found "state".
    const nlohmann::json& state = j.at("state");
    if (!state.is_string()) {
        Fail(error, "the answer's state is not a text");
        return std::nullopt;
    }
    auto named = StateNamed(state.get<std::string>());
    if (!named) {
        Fail(error, "unknown state " + Quoted(state.get<std::string>()));
        return std::nullopt;
    }
    a.state = *named;
    // The version may be absent, but one of another type refuses the whole answer, even for a
    // state without values. The number 7 is kept as "7".
    if (auto v = j.find("templateVersion"); v != j.end()) {
        if (v->is_string())
            a.templateVersion = Shown(v->get<std::string>());
        else if (v->is_number_integer())
            a.templateVersion = v->dump();
        else {
            Fail(error, "the answer's templateVersion is not a text");
            return std::nullopt;
        }
    }
    if (a.state != RemoteTemplateState::Update) return a;  // no values come with the other states
    auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_object()) {
        Fail(error, "answer has no \"entries\" object for its state UPDATE");
        return std::nullopt;
    }
    for (auto& [key, v] : entries->items()) {
        auto kind = expected.find(key);
        if (std::string why = CheckText(key, v, kind == expected.end() ? RemoteValueKind::String : kind->second);
            !why.empty()) {
            // The loop goes on: an unreadable value costs only its own key, and the answer still
            // succeeds without `error` being touched.
            a.refused.push_back(std::move(why));
            continue;
        }
        a.entries.emplace(key, v.get<std::string>());
    }
    return a;
}

}  // namespace

const char* ToString(RemoteTemplateState s) {
    switch (s) {
        case RemoteTemplateState::Update:
            return "UPDATE";
        case RemoteTemplateState::NoChange:
            return "NO_CHANGE";
        case RemoteTemplateState::NoTemplate:
            return "NO_TEMPLATE";
        case RemoteTemplateState::EmptyConfig:
            return "EMPTY_CONFIG";
    }
    // Reached only by a value outside the enum, which a cast can make.
    return "UPDATE";
}

std::string NumberText(double v) {
    // The shortest form of a double fits well within 64 characters, so the result's error code is
    // not looked at. to_chars writes no terminating zero, hence the end taken from r.ptr, and it
    // ignores the locale, so the decimal separator is a point.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<RemoteConfigAnswer> ParseRemoteConfigAnswer(std::string_view body,
                                                          const std::map<std::string, RemoteValueKind>& expected,
                                                          std::size_t maxBytes, std::string* error) {
    // Size and depth are checked on the raw text, before the parser allocates anything for it.
    if (body.size() > maxBytes) {
        Fail(error, "answer larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    if (!DepthWithin(body, kMaxDepth)) {
        Fail(error, "answer nested too deeply");
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad text gives a discarded value, which is tested
    // next.
    nlohmann::json j = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_discarded()) {
        Fail(error, "answer is not valid JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(error, "answer is not a JSON object");
        return std::nullopt;
    }
    if (j.contains("state")) return ParseFetchAnswer(j, expected, error);
    auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_object()) {
        Fail(error, "answer has no \"entries\" object");
        return std::nullopt;
    }
    RemoteConfigAnswer a;
    for (auto& [key, v] : entries->items()) {
        auto kind = expected.find(key);
        std::string text;
        // One bad value drops everything gathered so far; ToText has already put the reason in
        // `error`.
        if (!ToText(key, v, kind == expected.end() ? RemoteValueKind::String : kind->second, text, error))
            return std::nullopt;
        a.entries.emplace(key, std::move(text));
    }
    return a;
}

}  // namespace sdk
