// The analytics simulators keep the services' rules: every call that breaks one is refused with
// a warning line naming the event and the rule, written to the sink marked refused and counted,
// never recorded as sent; the calls at the limits pass.
#include <gtest/gtest.h>

#include <functional>

#include "sdk/FirebaseRules.h"
#include "sdk/GameAnalyticsSdk.h"
#include "sdk/ServiceTestSupport.h"

using namespace engine;
using namespace sdk;

namespace {

// The tests send calls through the hub's simulators, then compare three traces of each call: the
// sink's records, its refusal counter and the warnings in the log.
class AnalyticsRulesTest : public testing_support::ServicesTest {};

// The names run from p0 to p(n-1) and are valid themselves, so with n = 26 the number of
// parameters is the one rule broken.
AnalyticsParameters Params(int n) {
    AnalyticsParameters p;
    for (int i = 0; i < n; ++i) p.push_back({"p" + std::to_string(i), std::int64_t{i}});
    return p;
}

TEST_F(AnalyticsRulesTest, EachRuleRefusesItsCallWithAWarning) {
    // A row holds a call to be made later and what it should leave behind. An empty rule means
    // that the call must pass; an empty name skips the check for the quoted name.
    struct Row {
        const char* what;
        std::function<void(ServiceHub&)> call;
        const char* name;  // the event named in the warning
        const char* rule;  // part of the rule named in the warning; empty: the call is taken
    };
    // Each pair holds a string at the limit and one a character past it. Rows keep the c_str()
    // pointers of n40 and n41, so these strings must outlive the table and stay unchanged.
    const std::string n40(40, 'a'), n41(41, 'a'), v100(100, 'v'), v101(101, 'v');
    const std::string part32(32, 'p'), part33(33, 'p');
    // The name and parameters are captured by value, because the returned call runs in the loop
    // below, long after this function's arguments are gone.
    auto fb = [](std::string name, AnalyticsParameters p = {}) {
        return [name, p](ServiceHub& h) { h.firebaseAnalytics().LogEvent(name, p); };
    };
    auto design = [](std::string id) { return [id](ServiceHub& h) { h.gameAnalytics().NewDesignEvent(id); }; };
    // Most limits come as neighbours, such as 25 and 26 parameters, so a limit off by one in
    // either direction fails a row. Each refused row should break a single rule, since the loop
    // expects one warning per refusal.
    const Row rows[] = {
        {"40 characters", fb(n40), n40.c_str(), ""},
        {"41 characters", fb(n41), n41.c_str(), "longer than 40 characters"},
        {"a digit first", fb("1st_level"), "1st_level", "does not start with a letter"},
        {"an underscore first", fb("_level"), "_level", "does not start with a letter"},
        {"reserved prefix firebase_", fb("firebase_hit"), "firebase_hit", "reserved prefix"},
        {"reserved prefix google_", fb("google_hit"), "google_hit", "reserved prefix"},
        {"reserved prefix ga_", fb("ga_hit"), "ga_hit", "reserved prefix"},
        {"reserved name", fb("session_start"), "session_start", "reserved for an event the service collects"},
        {"another reserved name", fb("first_open"), "first_open", "reserved for an event"},
        {"a space", fb("ADS_INTER_Max Inter Called"), "ADS_INTER_Max Inter Called",
         "character other than a letter, digit or underscore"},
        {"empty", fb(""), "", "the name is empty"},
        {"25 parameters", fb("many", Params(25)), "many", ""},
        {"26 parameters", fb("many", Params(26)), "many", "more than 25 parameters (26)"},
        {"a value of 100 characters", fb("long_value", {{"text", v100}}), "long_value", ""},
        {"a value of 101 characters", fb("long_value", {{"text", v101}}), "long_value",
         "parameter \"text\": the value is longer than 100 characters"},
        {"a parameter name with a blank", fb("ev", {{"ad unit", "x"}}), "ev", "parameter \"ad unit\": the name holds"},
        {"a user property of 37 characters",
         [](ServiceHub& h) { h.firebaseAnalytics().SetUserProperty("sign_up_method", std::string(37, 'x')); },
         "sign_up_method", "the value is longer than 36 characters"},

        {"status Undefined",
         [](ServiceHub& h) { h.gameAnalytics().NewProgressionEvent(GAProgressionStatus::Undefined, "Restart btn", 1); },
         "Restart btn", "progression status 0 is not Start, Complete or Fail"},
        {"status past Fail",
         [](ServiceHub& h) { h.gameAnalytics().NewProgressionEvent(static_cast<GAProgressionStatus>(4), "7"); }, "7",
         "progression status 4"},
        {"status Start", [](ServiceHub& h) { h.gameAnalytics().NewProgressionEvent(GAProgressionStatus::Start, "7"); },
         "7", ""},
        {"a progression of 65 characters",
         [](ServiceHub& h) { h.gameAnalytics().NewProgressionEvent(GAProgressionStatus::Fail, std::string(65, 'l')); },
         "", "first progression is longer than 64 characters"},
        {"a part of 32 characters", design("a:" + part32), "", ""},
        {"a part of 33 characters", design("a:" + part33), "", "a part of the event id is longer than 32 characters"},
        {"five parts", design("a:b:c:d:e"), "a:b:c:d:e", ""},
        {"six parts", design("a:b:c:d:e:f"), "a:b:c:d:e:f", "the event id has 6 parts (at most 5)"},
        {"an empty part", design("a::b"), "a::b", "a part of the event id is empty"},
        {"a character outside the set", design("Shop/Gold"), "Shop/Gold",
         "character outside letters, digits, blank and -_.()!?"},
        {"every allowed character", design("Az09 -_.()!?"), "Az09 -_.()!?", ""},
        {"an ad event without action",
         [](ServiceHub& h) {
             // The ad type, SDK name and placement are valid here, so the undefined action is the
             // sole reason for the refusal.
             h.gameAnalytics().NewAdEvent(GAAdAction::Undefined, GAAdType::Interstitial, "max", "menu");
         },
         "menu", "the ad action is undefined"},
        {"an ad event without ad type",
         [](ServiceHub& h) { h.gameAnalytics().NewAdEvent(GAAdAction::Show, GAAdType::Undefined, "max", "menu"); },
         "menu", "the ad type is undefined"},
        {"an SDK name of 33 characters",
         [](ServiceHub& h) {
             h.gameAnalytics().NewAdEvent(GAAdAction::Show, GAAdType::Video, std::string(33, 's'), "menu");
         },
         "menu", "SDK name is empty or longer than 32"},
        {"a placement of 65 characters",
         [](ServiceHub& h) {
             // The placement is one past 64. The row leaves the name empty, so the loop checks the
             // rule's text but not the quoted placement.
             h.gameAnalytics().NewAdEvent(GAAdAction::Show, GAAdType::Video, "max", std::string(65, 'p'));
         },
         "", "placement is empty or longer than 64"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // History and log are emptied for each row, so that records[0] and the warning counts
        // belong to this call alone.
        hub().analytics().ClearHistory();
        log->entries.clear();
        // The counter is compared as a difference, so the test does not depend on ClearHistory
        // resetting it.
        const std::size_t refusedBefore = hub().analytics().refusedEvents();
        r.call(hub());
        const bool refuse = *r.rule != '\0';
        const auto records = hub().analytics().records();
        // Sent or refused, a call leaves one record. The assertion also guards the records[0]
        // reads below.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(hub().analytics().refusedEvents() - refusedBefore, refuse ? 1u : 0u);
        // Find leaves refused records out. Taking the service from the record lets the same check
        // serve both Firebase and GameAnalytics rows.
        EXPECT_EQ(hub().analytics().Find(records[0].service).size(), refuse ? 0u : 1u) << "a refused call is not sent";
        if (!refuse) {
            EXPECT_TRUE(records[0].refused.empty()) << records[0].refused;
            EXPECT_EQ(log->Count(LogType::Warning), 0) << log->Dump();
            continue;
        }
        EXPECT_NE(records[0].refused.find(r.rule), std::string::npos) << records[0].refused;
        // The warning is counted three ways: by "refused: ", by the quoted name where the row
        // gives one, and by the rule. One match each time rules out a second warning for the same
        // call.
        EXPECT_EQ(log->Count(LogType::Warning, "refused: "), 1) << log->Dump();
        if (*r.name) {
            EXPECT_EQ(log->Count(LogType::Warning, "\"" + std::string(r.name) + "\" refused: "), 1) << log->Dump();
        }
        EXPECT_EQ(log->Count(LogType::Warning, r.rule), 1) << log->Dump();
        // The refusal must also survive the conversion to the JSON line, not just stand in the
        // record in memory.
        const std::string line = AnalyticsSink::ToJsonLine(records[0]);
        EXPECT_NE(line.find("\"refused\":"), std::string::npos) << line;
    }
}

// A refused call reaches the file marked, after the calls before it, and the next call is taken.
TEST_F(AnalyticsRulesTest, TheSinkFileMarksTheRefusedCall) {
    // The directory is declared before the sink, so it is destroyed after it, once the sink is
    // done with the file.
    testing_support::TempDir dir;
    AnalyticsSink sink(dir.path() / "analytics.jsonl");
    sink.Write("firebase", "log_event", "Max_Inter_Loaded");
    // The last argument is the reason for the refusal. The caller supplies it here, and the sink
    // is expected to write it out word for word.
    sink.Write("firebase", "log_event", "ADS_INTER_Max Inter Called", {}, "the name holds a blank");
    // The sink is still alive while the file is read, so both lines must have reached the file
    // during Write and not when the sink is destroyed.
    std::ifstream in(dir.path() / "analytics.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first.find("refused"), std::string::npos) << first;
    EXPECT_NE(second.find(R"("refused":"the name holds a blank")"), std::string::npos) << second;
    EXPECT_EQ(sink.refusedEvents(), 1u);
    // The two records are split between the two queries: Find returns the sent one and Refused the
    // marked one.
    EXPECT_EQ(sink.Find("firebase").size(), 1u);
    EXPECT_EQ(sink.Refused("firebase").size(), 1u);
}

TEST_F(AnalyticsRulesTest, CollectionOffDropsBeforeAnyRuleIsChecked) {
    hub().firebaseAnalytics().SetAnalyticsCollectionEnabled(false);
    // Clearing after the switch is turned off removes whatever the setup or the switch itself
    // recorded.
    hub().analytics().ClearHistory();
    // The name starts with a digit and holds blanks, so with collection on it would be refused,
    // recorded and warned about. With collection off it must leave no record and no warning.
    hub().firebaseAnalytics().LogEvent("1 bad name");
    EXPECT_TRUE(hub().analytics().records().empty());
    EXPECT_EQ(log->Count(LogType::Warning), 0);
}

}  // namespace
