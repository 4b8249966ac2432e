// Reading JSON that comes from outside the program (house files, scenarios, settings) with one
// set of rules: a bounded parse, every key known, every value of its type and inside its range.
// Each refusal is one problem line naming the path of the entry it refuses, e.g.
//   'objects[3].position[2]' of "RedCar" takes a number from -500 to 500, not 9000
//   unknown key 'colour' in 'objects[5]' of "Television"
//   'admob.formats.rewarded.rewardRate' takes a number from 0 to 1, not 5
// Texts from the input (keys, names, values) are shown with control characters escaped and cut
// to a line's length, and nothing here recurses into a value to describe it: a list or an object
// is shown as "a list" or "an object".
//
// A reader never throws and never changes an `out` it refuses. The caller chooses the policy:
// a strict reader (house, scenario) stops at the first problem; a lenient one (settings) notes
// every problem and keeps the defaults of what it refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kJsonMaxDepth = 64;  // nesting levels of any file the game reads

// Parses `text` into an object. Refused, with `error` set: text that is not JSON or not an
// object ("not a JSON object"), and text nested deeper than `maxDepth` levels ("nested deeper
// than 64 levels"), which the parser stops at without building it.
std::optional<nlohmann::json> ParseJsonObject(const std::string& text, std::string& error,
                                              int maxDepth = kJsonMaxDepth);

// Outside text as a message shows it: control characters as \n, \t, \r or \xHH, a backslash
// doubled, cut after 80 bytes (at a character's start) with "...".
std::string ShownText(const std::string& text);
// A value as a message shows it: a number or true/false as written, a text in double quotes
// (ShownText), "null", "a list", "an object".
std::string ShownValue(const nlohmann::json& v);
// A number as a message shows it (up to 15 significant digits).
std::string ShownNumber(double v);

// The problems found, in order.
class JsonProblems {
public:
    void Add(std::string problem) { list_.push_back(std::move(problem)); }
    bool empty() const { return list_.empty(); }
    std::size_t size() const { return list_.size(); }
    const std::vector<std::string>& list() const { return list_; }
    const std::string& first() const { return list_.front(); }
    std::string Joined(const std::string& separator = "; ") const;

private:
    std::vector<std::string> list_;
};

// One value of a document and its place in it. Cheap to copy; refers to the document and to the
// problems, which must outlive it.
class JsonReader {
public:
    // `root` names the document itself in messages ("the house", "the scenario").
    JsonReader(const nlohmann::json& value, JsonProblems& problems, std::string root = "the document");

    const nlohmann::json& value() const { return *value_; }
    const std::string& path() const { return path_; }
    JsonProblems& problems() const { return *problems_; }
    // How messages name this entry: 'path' (and the name of the entry it belongs to), or the
    // root's name.
    std::string Where() const;

    // A field (null when absent) or a list item, one step down the path.
    JsonReader Field(const std::string& key) const;
    JsonReader Item(std::size_t index) const;
    // The same entry, named in messages by `name` (an object's own name field) from here down.
    JsonReader Named(const std::string& name) const;
    // Present and not null.
    bool Has(const std::string& key) const;

    // Notes "<Where()> <what>"; returns false.
    bool Fail(const std::string& what) const;

    // Rules of shape. Each returns whether it held, noting the problem when not.
    bool IsObject() const;                       // takes an object
    bool IsList() const;                         // takes a list
    bool Require(const std::string& key) const;  // missing key 'k' in ...
    // Every key is one of `known`: "unknown key 'k' in <container>"; `container` defaults to
    // Where(), a step names itself ("a 'click' step").
    bool OnlyKeys(const std::set<std::string>& known, const std::string& container = "") const;

    // Typed reads of this value, into `out` only when it is good.
    bool Number(double lo, double hi, double& out) const;       // lo..hi, finite
    bool NumberAbove(double lo, double hi, double& out) const;  // more than lo, at most hi
    bool Number(double lo, double hi, float& out) const;
    bool Whole(long long lo, long long hi, long long& out) const;
    bool Whole(long long lo, long long hi, int& out) const;
    bool Whole(std::uint64_t hi, std::uint64_t& out) const;  // 0..hi
    bool Flag(bool& out) const;
    bool Text(std::string& out) const;  // any text, even empty
    bool Name(std::string& out) const;  // a text that is not empty
    bool OneOf(const std::set<std::string>& allowed, std::string& out) const;
    // A list of exactly `n` numbers, each lo..hi.
    bool Numbers(std::size_t n, double lo, double hi, std::vector<double>& out) const;

    // The same reads of an optional field: absent or null leaves `out` as it is and holds.
    template <class T, class... Range>
    bool Optional(const std::string& key, T& out, Range... range) const {
        return !Has(key) || Field(key).Read(out, range...);
    }

private:
    JsonReader(const nlohmann::json* value, JsonProblems* problems, std::string root, std::string path,
               std::string name)
        : value_(value), problems_(problems), root_(std::move(root)), path_(std::move(path)), name_(std::move(name)) {}
    template <class T, class... Range>
    bool Read(T& out, Range... range) const {
        if constexpr (std::is_same_v<T, bool>)
            return Flag(out, range...);
        else if constexpr (std::is_same_v<T, std::string>)
            return Text(out, range...);
        else if constexpr (std::is_floating_point_v<T>)
            return Number(range..., out);
        else
            return Whole(range..., out);
    }

    const nlohmann::json* value_;
    JsonProblems* problems_;
    std::string root_, path_, name_;
};

}  // namespace engine
