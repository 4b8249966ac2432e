// The remote-values parser: what it accepts, what rejects a whole answer, and that no input at
// all can take it down.
#include <gtest/gtest.h>

#include <random>

#include "sdk/RemoteConfigParser.h"

using namespace sdk;

namespace {

// Only the keys listed here are checked against a type. "Other" is absent on purpose: its text
// passes through unchanged in HelloWorld, yet an array under an unlisted key is still refused, as
// the test of the quoted reason shows.
const std::map<std::string, RemoteValueKind> kKinds{
    {"IsAdBreakEnable", RemoteValueKind::Bool},
    {"InterBreakTimeDelay", RemoteValueKind::Number},
};

TEST(RemoteConfigParser, HelloWorld) {
    std::string err;
    auto a = ParseRemoteConfigAnswer(R"({"entries":{"InterBreakTimeDelay":12.5,"IsAdBreakEnable":false,"Other":"x"}})",
                                     kKinds, 1024, &err);
    ASSERT_TRUE(a) << err;
    // The parsed entries hold text whatever the JSON type was, so the number 12.5 is compared as
    // "12.5" and the literal false as "false".
    EXPECT_EQ(a->entries.at("InterBreakTimeDelay"), "12.5");
    EXPECT_EQ(a->entries.at("IsAdBreakEnable"), "false");
    EXPECT_EQ(a->entries.at("Other"), "x");
}

TEST(RemoteConfigParser, AcceptsTheServiceTextForms) {
    // Quoted values count when their text fits the listed kind: "30" stays as it is for a number,
    // while "TRUE" is normalised to lower case. The null error pointer is allowed for a caller
    // that does not want the reason.
    auto a = ParseRemoteConfigAnswer(R"({"entries":{"InterBreakTimeDelay":"30","IsAdBreakEnable":"TRUE"}})", kKinds,
                                     1024, nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->entries.at("InterBreakTimeDelay"), "30");
    EXPECT_EQ(a->entries.at("IsAdBreakEnable"), "true");
}

// The reason is looked for as a part of the error text, so a row can leave out the key or other
// detail around it. The label only tells which row failed.
struct BadCase {
    const char* what;
    std::string body;
    const char* reason;
};

TEST(RemoteConfigParser, RejectsBadAnswersWithAReason) {
    // The rows share the limit of 1024 bytes. The nested arrays take just 80 bytes and are
    // well-formed, so it is their depth that refuses them; the last row carries 2000 letters and
    // trips the size limit instead.
    const BadCase cases[] = {
        {"wrong type for a boolean", R"({"entries":{"IsAdBreakEnable":"banana"}})",
         "\"IsAdBreakEnable\" is not a boolean"},
        {"wrong type for a number", R"({"entries":{"InterBreakTimeDelay":true}})",
         "\"InterBreakTimeDelay\" is not a number"},
        {"object as a value", R"({"entries":{"InterBreakTimeDelay":{"a":1}}})", "is not a number"},
        {"malformed", R"({"entries":{"IsAdBreakEnable":tru)", "not valid JSON"},
        {"truncated", R"({"entries":{"InterBreakTimeDelay":12.)", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1,2,3]", "not a JSON object"},
        {"no entries", R"({"state":"UPDATE"})", "no \"entries\" object"},
        {"too deep", std::string(40, '[') + std::string(40, ']'), "nested too deeply"},
        {"oversized", R"({"entries":{"Other":")" + std::string(2000, 'x') + "\"}}", "larger than 1024 bytes"},
    };
    for (const auto& c : cases) {
        // A fresh string for each row keeps the reason of an earlier row from satisfying this one.
        std::string err;
        EXPECT_FALSE(ParseRemoteConfigAnswer(c.body, kKinds, 1024, &err)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
}

// The reason names the server's key, which is outside input: it reaches the log on one line and
// shortened, so an answer cannot forge log lines or flood the log.
TEST(RemoteConfigParser, ReasonQuotesTheKeyOnOneLineAndShort) {
    // The doubled backslash puts the JSON escape \n into the body, not a line break. The real line
    // break exists only once the parser has decoded the key, which is the form the error text has
    // to deal with.
    const std::string forged = "x\\n[log] Remote data loaded and ready";
    const std::string longKey(800, 'k');
    for (const std::string& key : {forged, longKey}) {
        std::string err;
        // The limit of 4096 leaves room for the key of 800 letters, so the array value causes the
        // refusal and not the size of the body.
        EXPECT_FALSE(ParseRemoteConfigAnswer(R"({"entries":{")" + key + R"(":[1]}})", kKinds, 4096, &err));
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        EXPECT_LT(err.size(), 200u) << err;
        EXPECT_NE(err.find("is not a plain value"), std::string::npos) << err;
    }
}

// Seeded random input, mutations of a valid answer and plain noise: every input is either
// parsed or refused with a reason, never a crash or an exception.
TEST(RemoteConfigParser, SurvivesRandomInput) {
    // The fixed seed, used with plain remainders instead of library distributions, gives the same
    // inputs on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const std::string valid =
        R"({"entries":{"InterBreakTimeDelay":12.5,"IsAdBreakEnable":"false","Other":[1,{"a":"b"}]}})";
    // JSON punctuation, digits and the letters of true, false and null make near-valid text
    // likely. The backslash with u starts broken escapes, and the last two bytes are a control
    // character and one that is never valid in UTF-8.
    const std::string alphabet = "{}[]\":,.-+eE0123456789truefalsnl \\u\x01\xff";
    for (int i = 0; i < 20000; ++i) {
        std::string s = valid;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            // Earlier erasures can empty the string, and a remainder by zero would be undefined.
            // Position 0 still works for the insertion; the other two edits check for emptiness
            // themselves.
            std::size_t at = s.empty() ? 0 : rng() % s.size();
            switch (rng() % 3) {
                case 0:
                    if (!s.empty()) s.erase(at, 1 + rng() % 4);
                    break;
                case 1:
                    s.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                default:
                    if (!s.empty()) s[at] = static_cast<char>(rng() % 256);
                    break;
            }
        }
        // Every fourth input, 5000 of the 20000, drops the mutated text for 0 to 199 characters of
        // noise, so the empty input can occur as well.
        if (i % 4 == 0) {
            s.clear();
            for (int n = static_cast<int>(rng() % 200); n > 0; --n) s.push_back(alphabet[rng() % alphabet.size()]);
        }
        std::string err;
        auto a = ParseRemoteConfigAnswer(s, kKinds, 4096, &err);
        // An edit may leave the text acceptable, so success is no failure here. What is checked is
        // that a refusal comes with a reason.
        if (!a) {
            EXPECT_FALSE(err.empty()) << s;
        }
    }
}

}  // namespace
