// The remote-configuration start-up of the facade: failed fetches and their delayed restart,
// the diagnostic dump, and bad answers from the endpoint.
#include <gtest/gtest.h>
#include <httplib.h>

#include "ads/AdsTestSupport.h"
#include "platform/core/Time.h"
#include "sdk/AnalyticsSink.h"

using namespace engine;
using namespace sdk;

namespace {

// Each run of the chain begins with a dependency check, so the tests use the number of checks to
// tell how often it has started.
class RemoteConfigChainTest : public testing_support::AdsTest {};

TEST_F(RemoteConfigChainTest, ThrottledFetchLogsAndRestartsTheChainAfterADelay) {
    // The endpoint offers 20 from the outset, so the default of 35 seen after the first round
    // shows that the throttled fetch applied nothing.
    ServeRemoteValues(R"({"entries":{"InterBreakTimeDelay":20}})");
    // The scripted outcome serves one fetch; the next one reaches the endpoint.
    firebase().ScriptFetchOutcome("throttled");
    SetDebugLogs(true);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Contains("Fetch throttled until "); })) << log->Dump();
    // 60 s after the fetch, which started at 0.1-0.2 s into the run.
    EXPECT_TRUE(log->Contains("Fetch throttled until 2026-01-01 00:01:00Z"));
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 35.0f) << "the in-app defaults stay in force";
    EXPECT_EQ(firebase().dependencyChecks(), 1);

    // Not at once: the chain waits 2 s of real time, also while the game is paused.
    Time::SetTimeScale(0);
    Advance(1.5);
    EXPECT_EQ(firebase().dependencyChecks(), 1);
    // 2.5 s in total, past the 2 s delay although game time stands still.
    Advance(1.0);
    EXPECT_EQ(firebase().dependencyChecks(), 2);
    Time::SetTimeScale(1);
    ASSERT_TRUE(StepUntil([&] { return Activated(); })) << log->Dump();
    EXPECT_EQ(Ads::InterBreakTimeDelay(), 20.0f);
    EXPECT_EQ(StartFacade()->failedFetchRounds(), 0) << "a successful fetch resets the delay";
}

TEST_F(RemoteConfigChainTest, RestartDelayDoublesUpToFiveMinutes) {
    // The delay is 2^round seconds capped at 300: round 8 gives 256, round 9 would give 512 and is
    // cut. Round 40 checks that a long run of failures still gives the cap, as 2^40 no longer fits
    // a 32-bit integer.
    const std::pair<int, float> rows[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {8, 256}, {9, 300}, {40, 300}};
    for (auto [round, delay] : rows) EXPECT_EQ(Facade::RestartDelayForRound(round), delay) << round;
}

TEST_F(RemoteConfigChainTest, RepeatedFailuresWaitLongerEachRound) {
    // The outcomes queue up, one for each of the three fetches.
    for (int i = 0; i < 3; ++i) firebase().ScriptFetchOutcome("error");
    SetDebugLogs(true);
    Facade* f = StartFacade();
    ASSERT_TRUE(StepUntil([&] { return log->Count(LogType::Log, "Fetch failed for unknown reason") == 1; }));
    EXPECT_TRUE(log->Contains("Remote config: restarting in 2 s"));
    ASSERT_TRUE(StepUntil([&] { return log->Count(LogType::Log, "Fetch failed for unknown reason") == 2; }));
    EXPECT_TRUE(log->Contains("Remote config: restarting in 4 s"));
    ASSERT_TRUE(StepUntil([&] { return log->Count(LogType::Log, "Fetch failed for unknown reason") == 3; }));
    EXPECT_TRUE(log->Contains("Remote config: restarting in 8 s"));
    EXPECT_EQ(f->failedFetchRounds(), 3);
    EXPECT_EQ(firebase().dependencyChecks(), 3) << "the fourth round is still waiting its 8 s";
}

TEST_F(RemoteConfigChainTest, DumpOnlyWithDebugLogsOn) {
    for (bool on : {true, false}) {
        RestartEngine();
        ServeRemoteValues(R"({"entries":{"InterBreakTimeDelay":12.5}})");
        SetDebugLogs(on);
        log->entries.clear();
        StartFacade();
        // Waits for the value and not just the request, since the answer still has to be applied.
        // This holds with debug logs off too: they change the diagnostics, not the configuration.
        ASSERT_TRUE(StepUntil([&] { return endpoint->requests() == 1 && Ads::InterBreakTimeDelay() == 12.5f; }));
        SettleFor(0.5);
        const int dumpLines = log->Count(LogType::Log, " <= ");
        auto testEvents = hub().analytics().Find("firebase", "log_event");
        bool testEvent = false;
        for (auto& r : testEvents) testEvent |= r.name == "Test_Firebase";
        if (on) {
            // One line for each dumped value, so adding a value to the dump changes this number.
            EXPECT_EQ(dumpLines, 19) << log->Dump();
            EXPECT_TRUE(log->Contains(" <color=yellow> <Debug-Logs> => </color> 12.5 <= InterBreakTimeDelay"));
            EXPECT_TRUE(log->Contains("True <= IsAppOpenAfterInter"));
            EXPECT_TRUE(testEvent);
        } else {
            EXPECT_EQ(dumpLines, 0);
            EXPECT_FALSE(testEvent);
        }
    }
}

struct BadAnswer {
    const char* what;
    testing_support::LocalEndpoint::Handler serve;  // empty: no endpoint at all
    // The oversized case sends more than 5000 bytes against a limit of 1024; the other cases stay
    // far below theirs.
    std::size_t maxBytes;
    double timeout;
    // Text the error must contain, so that a case cannot pass by failing for another cause.
    const char* reason;
};

TEST_F(RemoteConfigChainTest, BadAnswersFailTheFetchAndKeepTheDefaults) {
    ExpectLog(LogType::Error, "Remote config: fetch failed: ");
    using testing_support::JsonAnswer;
    // The wrong-type answer also holds a valid 12.5. The checks below expect 35 all the same, so
    // one bad entry rejects the whole answer.
    const BadAnswer cases[] = {
        {"wrong type", JsonAnswer(R"({"entries":{"IsAdBreakEnable":"banana","InterBreakTimeDelay":12.5}})"), 65536, 5,
         "is not a boolean"},
        {"malformed", JsonAnswer(R"({"entries":{"InterBreakTimeDelay":12.5,)"), 65536, 5, "not valid JSON"},
        {"truncated",
         [](const httplib::Request&, httplib::Response& r) {
             // Announces 200 bytes but delivers 36. On the second call the offset is no longer 0,
             // and returning false makes the server break off the response.
             r.set_content_provider(
                 200, "application/json",
                 [](std::size_t off, std::size_t, httplib::DataSink& sink) {
                     if (off == 0) sink.write("{\"entries\":{\"InterBreakTimeDelay\":12", 36);
                     return off == 0;
                 },
                 nullptr);
         },
         65536, 5, "fetch failed"},
        {"oversized", JsonAnswer(R"({"entries":{"X":")" + std::string(5000, 'x') + "\"}}"), 1024, 5,
         "larger than 1024 bytes"},
        {"time-out",
         [](const httplib::Request&, httplib::Response& r) {
             // Four times the 0.3 s allowed. The content itself is good, so only the delay can
             // fail this fetch.
             std::this_thread::sleep_for(std::chrono::milliseconds(1200));
             r.set_content(R"({"entries":{"InterBreakTimeDelay":12.5}})", "application/json");
         },
         65536, 0.3, "timed out"},
        {"unreachable", nullptr, 65536, 2, "fetch failed"},
    };
    for (const auto& c : cases) {
        RestartEngine();
        // Both limits go into `build` before the services are configured.
        build.remoteConfigMaxBytes = c.maxBytes;
        build.remoteConfigTimeoutSeconds = c.timeout;
        if (c.serve) {
            Serve(c.serve);
        } else {
            // With no server running, the address points to a local port that is expected to
            // refuse the connection.
            endpoint.reset();
            build.web.remoteConfigEndpoint = "http://127.0.0.1:1/remote-config";
            ConfigureServices();
        }
        SetDebugLogs(true);
        log->entries.clear();
        StartFacade();
        ASSERT_TRUE(StepUntil([&] { return log->Contains("Fetch failed for unknown reason"); }))
            << c.what << log->Dump();
        EXPECT_EQ(log->Count(LogType::Error), 1) << c.what << log->Dump();
        // Together with the count above, this shows that the one error logged is the one that
        // names the cause.
        EXPECT_EQ(log->Count(LogType::Error, c.reason), 1) << c.what << log->Dump();
        EXPECT_TRUE(Ads::IsAdBreakEnable()) << c.what;
        EXPECT_EQ(Ads::InterBreakTimeDelay(), 35.0f) << c.what;
        EXPECT_FALSE(Activated()) << c.what;
    }
}

TEST_F(RemoteConfigChainTest, FaultedOrCancelledFetchEndsTheChainQuietly) {
    for (const char* outcome : {"faulted", "canceled"}) {
        RestartEngine();
        ConfigureServices();
        firebase().ScriptFetchOutcome(outcome);
        SetDebugLogs(true);
        log->entries.clear();
        StartFacade();
        ASSERT_TRUE(StepUntil([&] { return firebase().fetches() == 1; }));
        // Longer than the 2 s a first restart would wait, so a chain that restarted would show a
        // second dependency check. Unlike errors and throttling, these outcomes are not retried.
        SettleFor(5);
        EXPECT_FALSE(log->Contains("Remote fetch success!")) << outcome;
        EXPECT_EQ(firebase().dependencyChecks(), 1) << outcome;
        EXPECT_EQ(Ads::InterBreakTimeDelay(), 35.0f) << outcome;
    }
}

TEST_F(RemoteConfigChainTest, StartUpSetsUpAnalyticsAndReportsReachability) {
    // A fetch that stays pending holds the chain at this point, so the analytics calls come from
    // start-up alone and can be checked by position.
    sim.firebase.fetchOutcomes = {"pending"};
    ConfigureServices();
    SetDebugLogs(false);
    StartFacade();
    ASSERT_TRUE(StepUntil([&] { return firebase().fetches() == 1; }));
    auto calls = hub().analytics().Find("firebase");
    // Fatal, because the lines below index the first three calls.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, "collection");
    EXPECT_EQ(calls[1].call, "user_property");
    EXPECT_EQ(calls[1].name, "sign_up_method");
    EXPECT_EQ(calls[2].name, "Internet_Available");
    EXPECT_EQ(hub().firebaseApp().LogLevel(), FirebaseLogLevel::Error) << "debug logs off narrow the service's log";
    EXPECT_TRUE(hub().gameAnalytics().initialized());
}

}  // namespace
