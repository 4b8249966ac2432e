// The remote-values simulator's answers to what a server sends: throttling and its times, and
// servers that misbehave.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cmath>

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
