// The remote-values simulator's answers to what a server sends: the service's fetch answers and
// our own entries shape, throttling and its times, and servers that misbehave.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cmath>

#include "platform/core/Trace.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceTestSupport.h"
#include "support/MisbehavingServer.h"

using namespace engine;
using namespace sdk;

namespace {

class SimulatedFirebaseTest : public testing_support::ServicesTest {
protected:
    // One fetch against an endpoint that answers with `status` and a Retry-After header.
    ConfigInfo FetchFrom429(const std::string& retryAfter) {
        testing_support::LocalEndpoint server([retryAfter](const httplib::Request&, httplib::Response& r) {
            r.status = 429;
            r.set_header("Retry-After", retryAfter);
        });
        build.web.remoteConfigEndpoint = server.url();
        ConfigureServices();
        bool done = false;
        firebase().FetchAsync(0).ContinueWithOnMainThread([&](Task<>) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return firebase().Info();
    }
};

// A server may ask for any wait; the service is asked again within a day at the latest, and the
// log says the server's wish was cut.
TEST_F(SimulatedFirebaseTest, RetryAfterIsCappedAtADay) {
    const double epoch = sim.firebase.clockEpoch;
    ConfigInfo huge = FetchFrom429("9223372036854775807");
    EXPECT_EQ(huge.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(huge.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_LE(huge.throttledEndTime - epoch, kMaxThrottleSeconds + 1);
    EXPECT_GE(huge.throttledEndTime - epoch, kMaxThrottleSeconds);
    EXPECT_EQ(log->Count(LogType::Warning, "Retry-After of 9223372036854775807 s is past the limit"), 1) << log->Dump();

    ConfigInfo small = FetchFrom429("120");
    EXPECT_NEAR(small.throttledEndTime - epoch, 120, 1);
    EXPECT_EQ(log->Count(LogType::Warning, "Retry-After"), 1);
}

// Keeps the trace records of one kind.
class TraceKeeper final : public TraceSink {
public:
    explicit TraceKeeper(std::string kind) : kind_(std::move(kind)) {}
    void Write(const TraceRecord& r) override {
        if (r.kind == kind_) records.push_back(r);
    }
    std::string Field(std::size_t i, const std::string& name) const {
        for (auto& [k, v] : records.at(i).fields)
            if (k == name) {
                if (auto* t = std::get_if<std::string>(&v)) return *t;
                if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
            }
        return "(none)";
    }
    std::vector<TraceRecord> records;

private:
    std::string kind_;
};

struct FetchCase {
    const char* what;
    std::string answer;
    bool succeeds;         // the fetch ends with the Success status
    const char* adBreak;   // IsAdBreakEnable after activation: "true"/"false" as read
    double delay;          // InterBreakTimeDelay as read
    const char* greeting;  // a key without a typed default
    const char* line;      // the line this answer writes (info, or the error of a failed fetch)
    const char* warning;   // a refused value, "" when none
    const char* version;   // templateVersion kept and traced ("" when none)
};

// Each answer is fetched and activated after a first fetch that set IsAdBreakEnable false,
// InterBreakTimeDelay 20 and Greeting "before" (template version 6), so that "the values last
// activated" and "the in-app defaults" (true, 35, "hi") can be told apart.
TEST_F(SimulatedFirebaseTest, FetchAnswersOfTheServiceAndOfOurOwnShape) {
    ExpectLog(LogType::Error, "Remote config: fetch failed: ");
    const std::string first =
        R"({"entries":{"IsAdBreakEnable":"false","InterBreakTimeDelay":"20","Greeting":"before"},)"
        R"("state":"UPDATE","templateVersion":"6"})";
    const FetchCase cases[] = {
        {"update with a text of each type",
         R"({"entries":{"IsAdBreakEnable":"true","InterBreakTimeDelay":"12.5","Greeting":"hello"},"state":"UPDATE","templateVersion":"7"})",
         true, "true", 12.5, "hello", "read a fetch answer, state UPDATE, template version 7: 3 values", "", "7"},
        {"update with the other boolean spellings and a number in exponent form",
         R"({"entries":{"IsAdBreakEnable":"OFF","InterBreakTimeDelay":"1e1"},"state":"UPDATE","templateVersion":"8"})",
         true, "false", 10, "hi", "state UPDATE, template version 8: 2 values", "", "8"},
        {"update with a boolean that does not read",
         R"({"entries":{"IsAdBreakEnable":"banana","InterBreakTimeDelay":"15","Greeting":"x"},"state":"UPDATE","templateVersion":"9"})",
         true, "true", 15, "x", "state UPDATE, template version 9: 2 values",
         "refused \"IsAdBreakEnable\" = \"banana\" is not a boolean; the key keeps its in-app default", "9"},
        {"update with a number that does not read",
         R"({"entries":{"InterBreakTimeDelay":"soon","IsAdBreakEnable":"1"},"state":"UPDATE","templateVersion":10})",
         true, "true", 35, "hi", "state UPDATE, template version 10: 1 value",
         "refused \"InterBreakTimeDelay\" = \"soon\" is not a number; the key keeps its in-app default", "10"},
        {"update with a value that is no text",
         R"({"entries":{"IsAdBreakEnable":false,"Greeting":"y"},"state":"UPDATE","templateVersion":"10"})", true,
         "true", 35, "y", "state UPDATE, template version 10: 1 value",
         "refused \"IsAdBreakEnable\" is not a text value; the key keeps its in-app default", "10"},
        {"no change", R"({"state":"NO_CHANGE","templateVersion":"6"})", true, "false", 20, "before",
         "state NO_CHANGE, template version 6: the template has not changed; the values last activated stay", "", "6"},
        {"no template", R"({"state":"NO_TEMPLATE"})", true, "true", 35, "hi",
         "state NO_TEMPLATE, template version none: the project has no template; the in-app defaults stay", "", "6"},
        {"empty config", R"({"state":"EMPTY_CONFIG","templateVersion":"11"})", true, "true", 35, "hi",
         "state EMPTY_CONFIG, template version 11: the template holds no values; the in-app defaults stay", "", "11"},
        {"unspecified state", R"({"state":"INSTANCE_STATE_UNSPECIFIED","entries":{"IsAdBreakEnable":"true"}})", false,
         "false", 20, "before", "fetch failed: unknown state \"INSTANCE_STATE_UNSPECIFIED\"; the current values stay",
         "", "6"},
        {"unknown state", R"({"state":"MAYBE\n"})", false, "false", 20, "before",
         "fetch failed: unknown state \"MAYBE?\"; the current values stay", "", "6"},
        {"our own entries shape", R"({"entries":{"IsAdBreakEnable":true,"InterBreakTimeDelay":30,"Greeting":"plain"}})",
         true, "true", 30, "plain", "read an answer in the plain entries shape: 3 values", "", "6"},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> answers{first, c.answer};
        std::atomic<std::size_t> served{0};
        testing_support::LocalEndpoint server([&](const httplib::Request&, httplib::Response& r) {
            r.set_content(answers.at(std::min<std::size_t>(served++, 1)), "application/json");
        });
        build.web.remoteConfigEndpoint = server.url();
        ConfigureServices();
        auto trace = std::make_shared<TraceKeeper>("remote_config");
        Trace::AddSink(trace);
        bool ready = false;
        firebase()
            .SetDefaultsAsync(
                {{"IsAdBreakEnable", true}, {"InterBreakTimeDelay", std::int64_t{35}}, {"Greeting", "hi"}})
            .ContinueWithOnMainThread([&](Task<>) { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }));
        for (int round = 0; round < 2; ++round) {
            if (round == 1) log->entries.clear();
            bool fetched = false, activated = false;
            firebase().FetchAsync(0).ContinueWithOnMainThread([&](Task<>) { fetched = true; });
            ASSERT_TRUE(StepUntil([&] { return fetched; }));
            firebase().ActivateAsync().ContinueWithOnMainThread([&](Task<bool>) { activated = true; });
            ASSERT_TRUE(StepUntil([&] { return activated; }));
        }
        Trace::RemoveSink(trace);
        EXPECT_EQ(firebase().Info().lastFetchStatus, c.succeeds ? LastFetchStatus::Success : LastFetchStatus::Failure);
        EXPECT_EQ(firebase().GetValue("IsAdBreakEnable").BooleanValue() ? "true" : "false", std::string(c.adBreak));
        EXPECT_EQ(firebase().GetValue("InterBreakTimeDelay").DoubleValue(), c.delay);
        EXPECT_EQ(firebase().GetValue("Greeting").StringValue(), c.greeting);
        EXPECT_EQ(log->Count(c.succeeds ? LogType::Log : LogType::Error, c.line), 1) << log->Dump();
        EXPECT_EQ(log->Count(LogType::Warning, "Remote config: refused "), *c.warning ? 1 : 0) << log->Dump();
        if (*c.warning) {
            EXPECT_EQ(log->Count(LogType::Warning, c.warning), 1) << log->Dump();
        }
        EXPECT_EQ(firebase().templateVersion(), c.version);
        ASSERT_EQ(trace->records.size(), c.succeeds ? 2u : 1u);
        // The record names the version of its own answer ("" when it carries none).
        const bool carries = c.answer.find("templateVersion") != std::string::npos;
        if (c.succeeds) {
            EXPECT_EQ(trace->Field(1, "templateVersion"), carries ? c.version : "");
        }
    }
}

using testing_support::MisbehavingServer;
using Behaviour = MisbehavingServer::Behaviour;

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Whatever the server does, the fetch is over within its time-out (the bound is generous: the
// machine is shared), it is a failed fetch with one error line, and the values stay.
TEST_F(SimulatedFirebaseTest, AFetchFromAServerThatMisbehavesEndsWithinItsTimeOut) {
    ExpectLog(LogType::Error, "Remote config: fetch failed: ");
    const double timeout = 1.0;
    for (Behaviour b : {Behaviour::Silent, Behaviour::NeverAccepts, Behaviour::HeaderFlood, Behaviour::HeaderTrickle,
                        Behaviour::EndlessBody, Behaviour::BodyTrickle}) {
        SCOPED_TRACE(testing_support::ToString(b));
        MisbehavingServer server(b);
        build.web.remoteConfigEndpoint = server.url();
        build.remoteConfigTimeoutSeconds = timeout;
        ConfigureServices();
        bool defaultsSet = false;
        firebase().SetDefaultsAsync({{"IsAdBreakEnable", true}}).ContinueWithOnMainThread([&](Task<>) {
            defaultsSet = true;
        });
        ASSERT_TRUE(StepUntil([&] { return defaultsSet; }));
        const int failuresBefore = log->Count(LogType::Error, "Remote config: fetch failed: ");
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        firebase().FetchAsync(0).ContinueWithOnMainThread([&](Task<>) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }, 600));
        EXPECT_LT(SecondsSince(start), timeout + 2.0);
        EXPECT_EQ(firebase().Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(log->Count(LogType::Error, "Remote config: fetch failed: "), failuresBefore + 1) << log->Dump();
        EXPECT_EQ(firebase().GetValue("IsAdBreakEnable").Source(), ValueSource::DefaultValue);
    }
}

// A run that stops while a fetch waits on a silent server is not held up by it: the frame that
// waits for the request gives way to the stop, and the request thread is joined at once.
TEST_F(SimulatedFirebaseTest, AStopWhileAFetchWaitsEndsTheRunWithinASecond) {
    MisbehavingServer server(Behaviour::Silent);
    build.web.remoteConfigEndpoint = server.url();
    build.remoteConfigTimeoutSeconds = 30;
    ConfigureServices();
    firebase().FetchAsync(0);
    const auto start = std::chrono::steady_clock::now();
    E().SetStopCheck([start] { return SecondsSince(start) > 0.2; });
    Step();  // waits for the request until the stop is seen
    EXPECT_LT(SecondsSince(start), 3.0) << "the frame waited for the request instead of the stop";
    const auto quit = std::chrono::steady_clock::now();
    RestartEngine();  // the engine goes, and every service thread with it
    EXPECT_LT(SecondsSince(quit), 1.0) << "the request thread held up the end of the run";
}

TEST(FormatUtcTest, TimesOutsideTheCalendarShowAsItsEnds) {
    const std::pair<double, const char*> rows[] = {
        {1767225600, "2026-01-01 00:00:00Z"}, {1e300, "9999-12-31 23:59:59Z"},        {9.2e18, "9999-12-31 23:59:59Z"},
        {-1e300, "1970-01-01 00:00:00Z"},     {std::nan(""), "1970-01-01 00:00:00Z"},
    };
    for (auto [t, text] : rows) EXPECT_EQ(FormatUtc(t), text) << t;
}

}  // namespace

namespace {

// Where each value in force came from and how old it is, through defaults, a fetch not yet
// activated, its activation, and values a script made active.
TEST_F(SimulatedFirebaseTest, OriginSaysWhereAndWhenAValueCameFrom) {
    testing_support::LocalEndpoint server([](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"entries":{"IsAdBreakEnable":"false"}})", "application/json");
    });
    build.web.remoteConfigEndpoint = server.url();
    ConfigureServices();
    auto waitFor = [this](auto task) {
        bool done = false;
        task.ContinueWithOnMainThread([&](auto) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    };
    EXPECT_EQ(firebase().Origin("IsAdBreakEnable").since, -1) << "nothing registered yet";
    waitFor(firebase().SetDefaultsAsync({{"IsAdBreakEnable", true}, {"Greeting", "hi"}}));
    const double defaultsAt = firebase().Origin("IsAdBreakEnable").since;
    SettleFor(2);
    waitFor(firebase().FetchAsync(0));
    RemoteValueOrigin o = firebase().Origin("IsAdBreakEnable");
    EXPECT_EQ(o.value.Source(), ValueSource::DefaultValue);
    EXPECT_EQ(o.value.StringValue(), "true");
    EXPECT_NEAR(o.now - o.since, 2, 0.1) << "the default's age";
    ASSERT_TRUE(o.waiting) << "a fetched value waits for its activation";
    EXPECT_EQ(*o.waiting, "false");
    const double fetchedAt = o.waitingFetchedAt;
    EXPECT_GE(fetchedAt, defaultsAt + 2);
    EXPECT_FALSE(firebase().Origin("Greeting").waiting) << "the fetch leaves it as it is";

    SettleFor(3);
    waitFor(firebase().ActivateAsync());
    SettleFor(1);
    o = firebase().Origin("IsAdBreakEnable");
    EXPECT_EQ(o.value.Source(), ValueSource::RemoteValue);
    EXPECT_EQ(o.value.StringValue(), "false");
    EXPECT_NEAR(o.now - o.since, 1, 0.1) << "activated a second ago";
    EXPECT_EQ(o.fetchedAt, fetchedAt) << "the fetch it came in";
    EXPECT_FALSE(o.waiting);
    EXPECT_EQ(firebase().Origin("Greeting").value.Source(), ValueSource::DefaultValue)
        << "a key the fetch did not carry reads its default";

    firebase().ActivateValues({{"IsAdBreakEnable", "true"}});
    o = firebase().Origin("IsAdBreakEnable");
    EXPECT_EQ(o.value.Source(), ValueSource::RemoteValue);
    EXPECT_EQ(o.since, o.now);
    EXPECT_EQ(o.fetchedAt, -1) << "made active without a fetch";
}

}  // namespace
