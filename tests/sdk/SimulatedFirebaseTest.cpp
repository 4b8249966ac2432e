// The remote-values simulator's answers to what a server sends: throttling and its times.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>

#include "sdk/Firebase.h"
#include "sdk/ServiceTestSupport.h"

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

TEST(FormatUtcTest, TimesOutsideTheCalendarShowAsItsEnds) {
    const std::pair<double, const char*> rows[] = {
        {1767225600, "2026-01-01 00:00:00Z"}, {1e300, "9999-12-31 23:59:59Z"},        {9.2e18, "9999-12-31 23:59:59Z"},
        {-1e300, "1970-01-01 00:00:00Z"},     {std::nan(""), "1970-01-01 00:00:00Z"},
    };
    for (auto [t, text] : rows) EXPECT_EQ(FormatUtc(t), text) << t;
}

}  // namespace
