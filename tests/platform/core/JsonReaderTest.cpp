// The one reader of outside JSON: what it refuses, and how its messages name the entry.
#include <gtest/gtest.h>

#include "platform/core/JsonReader.h"

using engine::JsonProblems;
using engine::JsonReader;
using nlohmann::json;

namespace {

// Checks that a reader for JSON from outside refuses bad values with a message a person can act
// on. A reader walks from the document to a field or list item, keeping the path and an optional
// entry name, and a failed read returns false and adds its message to a shared list of problems.
// The later tests cover the steps on either side of that: parsing, which turns away text that is
// too deep or not an object, and the shortening and escaping of foreign text before it is shown.
TEST(JsonReaderTest, RefusalsNameThePathAndTheValue) {
    // In this raw string the escapes reach the JSON parser untouched, so the second name really
    // holds a line break and an escape character once parsed.
    const json doc = json::parse(R"({
        "objects": [{"name": "Vase", "position": [0, 0, 9000], "kind": "sofa", "pieces": 2.5, "colour": 1},
                    {"name": "Bad\nName\u001b[31m", "size": "big"}],
        "rate": 5, "seed": -1, "flag": "yes", "count": 1e3, "timeout": 0})");
    struct Case {
        const char* what;
        // Returns whether the read held. The readers write into the variables below, which all
        // cases share, so no case may rely on what an earlier one left there.
        std::function<bool(const JsonReader&)> read;
        const char* says;  // empty: the read holds
    };
    double d = 0;
    long long n = 0;
    std::uint64_t u = 0;
    bool b = false;
    std::vector<double> v;
    std::string s;
    // The expected unknown key of the document is 'count' because the JSON library keeps keys
    // sorted by default: it comes before 'flag', 'rate', 'seed' and 'timeout'.
    const Case cases[] = {
        {"an item out of range, with its entry's name",
         [&](const JsonReader& r) {
             // The first two numbers are in range and the third is not, so the path has to name
             // the item, [2], and not just the list.
             return r.Field("objects").Item(0).Named("Vase").Field("position").Numbers(3, -500, 500, v);
         },
         "'objects[0].position[2]' of \"Vase\" takes a number from -500 to 500, not 9000"},
        {"a number out of range", [&](const JsonReader& r) { return r.Field("rate").Number(0, 1, d); },
         "'rate' takes a number from 0 to 1, not 5"},
        {"above an open bound", [&](const JsonReader& r) { return r.Field("timeout").NumberAbove(0, 300, d); },
         "'timeout' takes a number above 0, at most 300, not 0"},
        {"a fraction for a whole number",
         [&](const JsonReader& r) { return r.Field("objects").Item(0).Field("pieces").Whole(1, 16, n); },
         "'objects[0].pieces' takes a whole number from 1 to 16, not 2.5"},
        {"1e3 is a whole number", [&](const JsonReader& r) { return r.Field("count").Whole(0, 5000, n) && n == 1000; },
         ""},
        {"below zero for a seed", [&](const JsonReader& r) { return r.Field("seed").Whole(UINT64_MAX, u); },
         "'seed' takes a whole number from 0 to 18446744073709551615, not -1"},
        {"a text for a flag", [&](const JsonReader& r) { return r.Field("flag").Flag(b); },
         "'flag' takes true or false, not \"yes\""},
        {"a list shown as such", [&](const JsonReader& r) { return r.Field("objects").Number(0, 1, d); },
         "'objects' takes a number from 0 to 1, not a list"},
        {"an unknown key",
         [&](const JsonReader& r) {
             return r.Field("objects").Item(0).Named("Vase").OnlyKeys({"name", "position", "kind", "pieces"});
         },
         "unknown key 'colour' in 'objects[0]' of \"Vase\""},
        {"an unknown key of the document", [&](const JsonReader& r) { return r.OnlyKeys({"objects"}); },
         "unknown key 'count' in the house"},
        {"a missing key", [&](const JsonReader& r) { return r.Field("objects").Item(1).Require("position"); },
         "missing key 'position' in 'objects[1]'"},
        {"control characters escaped",
         [&](const JsonReader& r) {
             // The name is taken from the document itself, as a real caller would do, so its
             // control characters would reach the log if the message did not escape them.
             const JsonReader o = r.Field("objects").Item(1);
             return o.Named(o.value()["name"].get<std::string>()).Field("size").OneOf({"small"}, s);
         },
         "'objects[1].size' of \"Bad\\nName\\x1b[31m\" is one of small, not \"big\""},
        {"an optional field absent", [&](const JsonReader& r) { return r.Optional("missing", d, 0.0, 1.0); }, ""},
        {"an optional field present", [&](const JsonReader& r) { return r.Optional("rate", d, 0.0, 1.0); },
         "'rate' takes a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case makes the count of exactly one problem meaningful.
        JsonProblems problems;
        const bool held = c.read(JsonReader(doc, problems, "the house"));
        if (*c.says == 0) {
            EXPECT_TRUE(held);
            EXPECT_TRUE(problems.empty()) << problems.Joined();
            continue;
        }
        EXPECT_FALSE(held);
        ASSERT_EQ(problems.size(), 1u);
        // The expected text only has to occur within the message, so a case may leave out its
        // ending, as the last one does.
        EXPECT_NE(problems.first().find(c.says), std::string::npos) << problems.first();
    }
}

TEST(JsonReaderTest, ParsingStopsAtTheDepthBound) {
    std::string error;
    // The object counts as one level, so 64 has 63 lists and is the deepest text accepted; 65 is
    // the first one refused.
    for (int depth : {64, 65, 100000}) {
        SCOPED_TRACE(depth);
        // {"p": [[[ ... ]]]}: the object is one level, the lists the rest.
        const std::string text = "{\"p\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        const auto doc = engine::ParseJsonObject(text, error);
        EXPECT_EQ(doc.has_value(), depth <= 64) << error;
        if (!doc) {
            EXPECT_EQ(error, "nested deeper than 64 levels");
        }
    }
    // Two of these, the list and the quoted text, are valid JSON. They get the same message as
    // broken text, because only an object will do at the top.
    for (const char* text : {"", "{", "[1]", "\"x\"", "{\"a\":1}}"}) {
        EXPECT_FALSE(engine::ParseJsonObject(text, error)) << text;
        EXPECT_EQ(error, "not a JSON object");
    }
}

TEST(JsonReaderTest, ShownTextIsOneBoundedLine) {
    // The backslash is doubled as well, so an escape made here cannot be mistaken for one that
    // stood in the text.
    EXPECT_EQ(engine::ShownText("a\nb\tc\x1b[0m\\"), "a\\nb\\tc\\x1b[0m\\\\");
    const std::string longText(500, 'x');
    EXPECT_EQ(engine::ShownText(longText), std::string(80, 'x') + "...");
    // Cut before a character that would not fit, never inside it.
    std::string accents;
    // Each of these characters takes two bytes. The text has 120 bytes, and 40 whole characters
    // fill the bound of 80, which leaves the three dots on top.
    for (int i = 0; i < 60; ++i) accents += "\xc3\xa9";
    const std::string shown = engine::ShownText(accents);
    EXPECT_EQ(shown.size(), 80u + 3u);
    EXPECT_EQ(shown.substr(0, 80), accents.substr(0, 80));
}

}  // namespace
