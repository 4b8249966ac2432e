/*
 * Parses JSON text into an object and checks its values one by one, gathering readable messages
 * about what is wrong. ParseJsonObject measures the nesting first and builds the document only if
 * that pass succeeds. A JsonReader then points at one value and remembers the path to it; Field
 * and Item step inward and return new readers that share the same problem list. A failed check
 * adds a message naming the path and returns false, and the reading methods leave their output
 * argument as it was.
 */
#include "platform/core/JsonReader.h"

#include <cmath>
#include <cstdio>

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kShownBytes = 80;

// Stands in for an absent value. It is static because readers keep its address after Field or Item
// has returned.
const json& Null() {
    static const json null;
    return null;
}

std::string Quoted(const std::string& s) { return "'" + ShownText(s) + "'"; }

}  // namespace

namespace {

// A first pass that only counts levels and stops at the bound, before any value is built: the
// parser keeps its own stack, but a value nested past the bound would make every later walk of
// it (printing, copying, reading) recurse that deep. A parser callback could stop it too, but
// nlohmann's callback parser looks through the parent container for discarded entries at every
// value's end, which makes a long list quadratic.
class DepthBound final : public json::json_sax_t {
public:
    explicit DepthBound(int maxDepth) : max_(maxDepth) {}
    bool tooDeep() const { return tooDeep_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(json::number_integer_t) override { return true; }
    bool number_unsigned(json::number_unsigned_t) override { return true; }
    bool number_float(json::number_float_t, const json::string_t&) override { return true; }
    bool string(json::string_t&) override { return true; }
    bool binary(json::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(json::string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    // Returning false makes sax_parse report failure while tooDeep_ stays unset, which is how bad
    // syntax is told apart from deep nesting.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // `depth_` counts the open objects and lists: 64 levels are read, the 65th stops the pass.
    bool Enter() {
        // A depth equal to the bound still passes: with a bound of 2, "[[1]]" is read and the
        // third bracket of "[[[1]]]" ends the pass.
        if (++depth_ > max_) tooDeep_ = true;
        return !tooDeep_;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int max_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<json> ParseJsonObject(const std::string& text, std::string& error, int maxDepth) {
    DepthBound bound(maxDepth);
    const bool read = json::sax_parse(text, &bound);
    // Asked before `read` is used, since too deep a text also makes the pass fail and would
    // otherwise be reported as not being an object.
    if (bound.tooDeep()) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    // The last argument turns exceptions off, so a failure comes back as a discarded value. Text
    // such as "[1]" parses well but is refused below because its top level is a list.
    json doc = read ? json::parse(text, nullptr, false) : json(json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// Makes text fit for a one-line message by escaping control characters and cutting it short. The
// limit counts bytes written, not read, so escapes use it up faster: 100 plain letters give 80 and
// then "...".
std::string ShownText(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // Unsigned, because with a signed char the bytes of a UTF-8 sequence would be negative and
        // pass the c < 0x20 test as control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Cut at a character's start, never inside a UTF-8 sequence.
        if (out.size() >= kShownBytes && (c & 0xC0) != 0x80) break;
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

std::string ShownNumber(double v) {
    char buf[40];
    // Fifteen significant digits keep 0.1 as "0.1", where seventeen would show
    // 0.10000000000000001. The longest result, such as -1.23456789012345e-308, has 22 characters
    // and fits the buffer.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string ShownValue(const json& v) {
    if (v.is_string()) return "\"" + ShownText(v.get<std::string>()) + "\"";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    if (v.is_number_float()) return ShownNumber(v.get<double>());
    return v.dump();  // a whole number, true, false or null: never nested
}

std::string JsonProblems::Joined(const std::string& separator) const {
    std::string out;
    for (const std::string& p : list_) out += (out.empty() ? "" : separator) + p;
    return out;
}

// Only the addresses are kept, so the value and the problem list must outlive this reader and
// those made from it.
JsonReader::JsonReader(const json& value, JsonProblems& problems, std::string root)
    : JsonReader(&value, &problems, std::move(root), "", "") {}

// For the path items[2].size and the name lamp this gives 'items[2].size' of "lamp"; at the top
// level the root text takes the path's place.
std::string JsonReader::Where() const {
    std::string w = path_.empty() ? root_ : Quoted(path_);
    if (!name_.empty()) w += " of \"" + ShownText(name_) + "\"";
    return w;
}

// A missing key, or a value that is not an object, gives a reader on null instead of an error. The
// next check then fails with the full path in its message.
JsonReader JsonReader::Field(const std::string& key) const {
    const json* v = &Null();
    if (value_->is_object())
        if (auto it = value_->find(key); it != value_->end()) v = &*it;
    return JsonReader(v, problems_, root_, path_.empty() ? key : path_ + "." + key, name_);
}

JsonReader JsonReader::Item(std::size_t index) const {
    const json* v = value_->is_array() && index < value_->size() ? &(*value_)[index] : &Null();
    return JsonReader(v, problems_, root_, path_ + "[" + std::to_string(index) + "]", name_);
}

// Keeps the value and path and changes only the name, which Field and Item hand on to the readers
// below.
JsonReader JsonReader::Named(const std::string& name) const {
    return JsonReader(value_, problems_, root_, path_, name);
}

// A key written with null counts as absent, so Require reports it as missing too.
bool JsonReader::Has(const std::string& key) const {
    if (!value_->is_object()) return false;
    auto it = value_->find(key);
    return it != value_->end() && !it->is_null();
}

bool JsonReader::Fail(const std::string& what) const {
    problems_->Add(Where() + " " + what);
    return false;
}

bool JsonReader::IsObject() const { return value_->is_object() || Fail("takes an object, not " + ShownValue(*value_)); }

bool JsonReader::IsList() const { return value_->is_array() || Fail("takes a list, not " + ShownValue(*value_)); }

bool JsonReader::Require(const std::string& key) const {
    if (Has(key)) return true;
    problems_->Add("missing key " + Quoted(key) + " in " + Where());
    return false;
}

// Stops at the first unknown key. A value that is not an object passes without a message, so its
// type has to be checked with IsObject.
bool JsonReader::OnlyKeys(const std::set<std::string>& known, const std::string& container) const {
    if (!value_->is_object()) return true;
    for (auto it = value_->begin(); it != value_->end(); ++it)
        if (!known.count(it.key())) {
            problems_->Add("unknown key " + Quoted(it.key()) + " in " + (container.empty() ? Where() : container));
            return false;
        }
    return true;
}

bool JsonReader::Number(double lo, double hi, double& out) const {
    const bool good = value_->is_number() && std::isfinite(value_->get<double>()) && value_->get<double>() >= lo &&
                      value_->get<double>() <= hi;
    if (!good)
        return Fail("takes a number from " + ShownNumber(lo) + " to " + ShownNumber(hi) + ", not " +
                    ShownValue(*value_));
    out = value_->get<double>();
    return true;
}

// The lower end is excluded and the upper one allowed: from 0 to 1, 0 is refused and 1 is taken.
bool JsonReader::NumberAbove(double lo, double hi, double& out) const {
    const bool good = value_->is_number() && std::isfinite(value_->get<double>()) && value_->get<double>() > lo &&
                      value_->get<double>() <= hi;
    if (!good)
        return Fail("takes a number above " + ShownNumber(lo) + ", at most " + ShownNumber(hi) + ", not " +
                    ShownValue(*value_));
    out = value_->get<double>();
    return true;
}

bool JsonReader::Number(double lo, double hi, float& out) const {
    double d = 0;
    if (!Number(lo, hi, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Whole(long long lo, long long hi, long long& out) const {
    const json& v = *value_;
    bool fits = false;
    long long n = 0;
    // This test comes first because is_number_integer is also true for unsigned values. Comparing
    // as unsigned refuses a number beyond the long long range before the cast could turn it
    // negative, and hi >= 0 keeps a negative bound from becoming a huge one.
    if (v.is_number_unsigned()) {
        fits = hi >= 0 && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
        if (fits) n = static_cast<long long>(v.get<std::uint64_t>());
    } else if (v.is_number_integer()) {
        n = v.get<long long>();
        fits = true;
    } else if (v.is_number_float()) {
        // 1e3 is a whole number as written in JSON; 2.5 and 1e30 are not.
        const double d = v.get<double>();
        // The limits lie just inside the long long range of about 9.22e18, since casting a double
        // outside it is undefined.
        fits = std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18;
        if (fits) n = static_cast<long long>(d);
    }
    // n is still 0 when a value did not fit, so the range test alone would take 2.5 as 0 in a
    // range of 0 to 10.
    if (!fits || n < lo || n > hi)
        return Fail("takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                    ShownValue(v));
    out = n;
    return true;
}

// The bounds given must themselves lie within int, or the cast could change the number.
bool JsonReader::Whole(long long lo, long long hi, int& out) const {
    long long n = 0;
    if (!Whole(lo, hi, n)) return false;
    out = static_cast<int>(n);
    return true;
}

bool JsonReader::Whole(std::uint64_t hi, std::uint64_t& out) const {
    const json& v = *value_;
    // The sign is tested before the unsigned read, where -1 would wrap to the largest value.
    // Numbers written as 1e3 are refused here, unlike in the long long form.
    const bool fits =
        (v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0)) && v.get<std::uint64_t>() <= hi;
    if (!fits) return Fail("takes a whole number from 0 to " + std::to_string(hi) + ", not " + ShownValue(v));
    out = v.get<std::uint64_t>();
    return true;
}

bool JsonReader::Flag(bool& out) const {
    if (!value_->is_boolean()) return Fail("takes true or false, not " + ShownValue(*value_));
    out = value_->get<bool>();
    return true;
}

// An empty text is accepted; Name is the check that refuses it.
bool JsonReader::Text(std::string& out) const {
    if (!value_->is_string()) return Fail("takes a text, not " + ShownValue(*value_));
    out = value_->get<std::string>();
    return true;
}

bool JsonReader::Name(std::string& out) const {
    if (!value_->is_string() || value_->get<std::string>().empty())
        return Fail("takes a name (a text that is not empty), not " + ShownValue(*value_));
    out = value_->get<std::string>();
    return true;
}

bool JsonReader::OneOf(const std::set<std::string>& allowed, std::string& out) const {
    if (value_->is_string() && allowed.count(value_->get<std::string>())) {
        out = value_->get<std::string>();
        return true;
    }
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    return Fail("is one of " + list + ", not " + ShownValue(*value_));
}

bool JsonReader::Numbers(std::size_t n, double lo, double hi, std::vector<double>& out) const {
    if (!value_->is_array() || value_->size() != n)
        return Fail("takes a list of " + std::to_string(n) + " numbers, not " + ShownValue(*value_));
    // Filled aside and moved out at the end, so a bad third entry does not leave two new numbers
    // in the caller's list. Item puts the index in the path, so the message names the entry at
    // fault.
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!Item(i).Number(lo, hi, v[i])) return false;
    out = std::move(v);
    return true;
}

}  // namespace engine
