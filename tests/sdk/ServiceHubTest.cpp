// The service hub: where simulated SDK callbacks arrive, task continuations on the main thread,
// and a clean stop with work still pending.
#include <gtest/gtest.h>
#include <httplib.h>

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

// A simulated latency is counted on the engine's clock: the callback arrives, from the service's
// own thread, in the frame in which 2 s of engine real time have passed, however fast or slow the
// machine runs the frames. Nothing here sleeps.
TEST_F(ServiceHubTest, SimulatedLatencyDeliversAtTheEngineTimeFromTheServiceThread) {
    sim.solarEngine.initLatency = 2.0;
    sim.solarEngine.attributionDelay = 100;
    ConfigureServices();
    std::atomic<bool> offMain{false};
    std::atomic<int> calls{0};
    double firedAt = -1;
    SEConfig c;
    c.initCompletedCallback = [&](int) {
        offMain = !ServiceHub::IsMainThread();
        ++calls;
    };
    hub().solarEngine().Initialize("k", c);
    Step();  // the delay counts from this update
    const double start = Time::unscaledTime();
    for (int i = 0; i < 200 && calls == 0; ++i) {
        Step(0.05);
        if (calls > 0) firedAt = Time::unscaledTime() - start;
    }
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(offMain);
    EXPECT_NEAR(firedAt, 2.0, 1e-9);
}

// A real request's answer is published at the first update after it was sent: the frame waits
// for it, so a routine polling done() resumes at the same frame in every run.
TEST_F(ServiceHubTest, RealRequestAnswersAtTheNextUpdateOnTheManualClock) {
    testing_support::LocalEndpoint slow([](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r.set_content("{}", "application/json");
    });
    auto op = HttpRequest::SendHead(slow.url("/"), 5);
    EXPECT_FALSE(op->done());
    Step();
    ASSERT_TRUE(op->done());
    EXPECT_TRUE(op->result().ok) << op->result().error;
}

// One call runs the engine until no service has work left.
TEST_F(ServiceHubTest, RunUntilIdleStepsUntilEveryServiceIsQuiet) {
    int fired = 0;
    hub().Schedule(3.0, Delivery::WorkerThread, [&] { hub().PostMain([&] { ++fired; }); });
    hub().Schedule(1.0, Delivery::MainThread, [&] { ++fired; });
    EXPECT_TRUE(RunServicesUntilIdle());
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(hub().PendingWork(), 0u);
    EXPECT_GE(Time::unscaledTime(), 3.0);
    hub().Schedule(100.0, Delivery::MainThread, [] {});
    ExpectLog(LogType::Error, "RunUntilIdle: the services still have");
    EXPECT_FALSE(hub().RunUntilIdle(1.0));
    EXPECT_EQ(log->Count(LogType::Error, "RunUntilIdle"), 1) << log->Dump();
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
