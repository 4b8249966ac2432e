// The service hub: where simulated SDK callbacks arrive, task continuations on the main thread,
// and a clean stop with work still pending.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Time.h"
#include "sdk/AnalyticsSink.h"
#include "sdk/Firebase.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedSolarEngine.h"

using namespace engine;
using namespace sdk;

namespace {

class ServiceHubTest : public testing_support::ServicesTest {};

TEST_F(ServiceHubTest, CallbacksArriveWhereTheServiceDeliversThem) {
    std::atomic<bool> initOffMain{false}, attributionOffMain{false};
    std::atomic<int> calls{0};
    SEConfig c;
    c.initCompletedCallback = [&](int) {
        initOffMain = !ServiceHub::IsMainThread();
        ++calls;
    };
    c.attributionCallback = [&](int, const std::optional<SEAttribution>&) {
        attributionOffMain = !ServiceHub::IsMainThread();
        ++calls;
    };
    hub().solarEngine().Initialize("k", c);
    ASSERT_TRUE(StepUntil([&] { return calls == 2; }));
    EXPECT_TRUE(initOffMain);
    EXPECT_TRUE(attributionOffMain);

    // Task continuations come back to the main thread although the task completed elsewhere.
    bool onMain = false, ran = false;
    hub().firebaseApp().CheckAndFixDependenciesAsync().ContinueWithOnMainThread([&](Task<DependencyStatus> t) {
        onMain = ServiceHub::IsMainThread();
        ran = t.IsCompletedSuccessfully() && t.Result() == DependencyStatus::Available;
    });
    ASSERT_TRUE(StepUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
}

TEST_F(ServiceHubTest, TimersCountRealTimeOfTheEngineClock) {
    bool fired = false;
    hub().Schedule(2.0, Delivery::MainThread, [&] { fired = true; });
    Time::SetTimeScale(0);  // game time stands still; the service's timers do not
    Advance(1.9);
    EXPECT_FALSE(fired);
    Advance(0.2);
    EXPECT_TRUE(fired);
    Time::SetTimeScale(1);
}

TEST_F(ServiceHubTest, EngineShutdownJoinsEveryThreadWithWorkPending) {
    testing_support::LocalEndpoint slow([](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        r.set_content("{}", "application/json");
    });
    auto op = HttpRequest::SendHead(slow.url("/"), 5);
    hub().Schedule(100, Delivery::WorkerThread, [] { ADD_FAILURE() << "ran after shutdown"; });
    hub().firebaseApp().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [](Task<DependencyStatus>) { ADD_FAILURE() << "continuation of a finished run"; });
    RestartEngine();  // the old hub stops and joins; nothing of it runs in the new engine
    ConfigureServices();
    SettleFor(0.5);
    SUCCEED();
}

// Blocking work that fails with an exception is an error line on the main thread, not the end
// of the process.
TEST_F(ServiceHubTest, DetachedWorkThatThrowsIsLoggedNotFatal) {
    ExpectLog(LogType::Error, "socket exploded");
    hub().RunDetachedWork(5, [](const std::atomic<bool>&) { throw std::runtime_error("socket exploded"); });
    ASSERT_TRUE(StepUntil([&] { return hub().PendingWork() == 0 && log->Count(LogType::Error) > 0; })) << log->Dump();
    EXPECT_EQ(log->Count(LogType::Error, "socket exploded"), 1) << log->Dump();
}

TEST_F(ServiceHubTest, AnalyticsGoToTheFileAndTheTrace) {
    testing_support::TempDir dir;
    RestartEngine(dir.path());
    ConfigureServices();
    struct Capture : TraceSink {
        void Write(const TraceRecord& r) override { records.push_back(r); }
        std::vector<TraceRecord> records;
    };
    auto trace = std::make_shared<Capture>();
    Trace::AddSink(trace);
    Advance(1.0);
    hub().firebaseAnalytics().LogEvent("ad_impression",
                                       {{"ad_platform", "admob"}, {"value", 0.004}, {"currency", "USD"}});
    Trace::RemoveSink(trace);

    std::ifstream in(dir.path() / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find(R"("name":"ad_impression")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("params":[["ad_platform","admob"],["value",0.004],["currency","USD"]])"), std::string::npos)
        << line;
    EXPECT_NE(line.find(R"("service":"firebase")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("t":1.0)"), std::string::npos) << line;

    ASSERT_EQ(trace->records.size(), 1u);
    const TraceRecord& r = trace->records[0];
    EXPECT_EQ(r.kind, "analytics");
    ASSERT_GE(r.fields.size(), 6u);
    EXPECT_EQ(r.fields[2].first, "name");
    EXPECT_EQ(r.fields[3].first, "p.ad_platform");
    EXPECT_EQ(r.fields[5].first, "p.currency");
}

}  // namespace
