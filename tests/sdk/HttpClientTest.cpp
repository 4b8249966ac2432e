// HTTP over libcurl against a local endpoint: HEAD probes, bounded GETs, time-outs and refusals.
#include <gtest/gtest.h>
#include <httplib.h>

#include "sdk/HttpClient.h"
#include "sdk/ServiceTestSupport.h"

using namespace engine;
using namespace sdk;
using testing_support::LocalEndpoint;

namespace {

// The client is exercised against small servers on loopback, and a failure comes back in the
// HttpResult rather than as an exception.
TEST(HttpClient, HeadSucceedsAgainstALiveEndpoint) {
    LocalEndpoint ep([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    auto http = MakeCurlHttpClient();
    HttpResult r = http->Head(ep.url("/"), 5);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
}

TEST(HttpClient, FailuresAreValuesWithAReason) {
    // The answer takes 1.5 s against the limit of 0.3 s given below, so the time-out comes well
    // before any content.
    LocalEndpoint slow([](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.set_content("{}", "application/json");
    });
    LocalEndpoint big(
        [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(5000, 'x'), "text/plain"); });
    LocalEndpoint missing([](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    auto http = MakeCurlHttpClient();

    HttpResult timedOut = http->Get(slow.url(), 0.3, 1024);
    EXPECT_FALSE(timedOut.ok);
    EXPECT_TRUE(timedOut.timedOut) << timedOut.error;

    // The body of 5000 bytes passes the limit of 1024, while 5 s leaves ample time, so size and
    // not time must end the transfer.
    HttpResult tooLarge = http->Get(big.url(), 5, 1024);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.tooLarge) << tooLarge.error;

    // The exchange itself completes here, so the status is kept although ok is false.
    HttpResult notFound = http->Get(missing.url(), 5, 1024);
    EXPECT_FALSE(notFound.ok);
    EXPECT_EQ(notFound.status, 404);

    // Nothing is expected to listen on port 1 of loopback, so the connection fails without the
    // test needing an outside network.
    HttpResult refused = http->Head("http://127.0.0.1:1/", 2);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());

    // libcurl can read file addresses itself, so the client has to turn the scheme away and say
    // why.
    HttpResult scheme = http->Get("file:///etc/passwd", 2, 1024);
    EXPECT_FALSE(scheme.ok);
    EXPECT_NE(scheme.error.find("only http and https"), std::string::npos);
}

TEST(HttpClient, TruncatedAnswerFails) {
    LocalEndpoint cut([](const httplib::Request&, httplib::Response& r) {
        // The header promises 100 bytes. The first call, at offset 0, writes 12; the next comes at
        // offset 12, returns false and ends the answer.
        r.set_content_provider(
            100, "application/json",
            [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0) sink.write("{\"entries\":{", 12);
                return offset == 0;  // then the connection closes, 88 bytes short
            },
            nullptr);
    });
    // The 12 bytes stay far below the limit of 1024, so the failure comes from the missing rest.
    HttpResult r = MakeCurlHttpClient()->Get(cut.url(), 5, 1024);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

class HttpRequestTest : public testing_support::ServicesTest {};

TEST_F(HttpRequestTest, HeadProbeRunsOffTheMainThreadAndReportsItsOutcome) {
    LocalEndpoint ep([](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    auto up = HttpRequest::SendHead(ep.url("/"), 5);
    // Both probes are in flight together, so the wait below also shows that a failing one does not
    // hold up the other.
    auto down = HttpRequest::SendHead("http://127.0.0.1:1/", 5);
    // Frames keep running while the probes work. The results are read after both report done.
    ASSERT_TRUE(StepUntil([&] { return up->done() && down->done(); }));
    EXPECT_TRUE(up->result().ok);
    EXPECT_FALSE(down->result().ok);
}

}  // namespace
