// A headless run repeats: the same scenario with the same seed writes the same trace, line for
// line. The run below reaches the menu, shows the banner, loads ads on both networks (their
// callbacks arrive on the service threads) and fetches remote values over real HTTP from an
// endpoint that refuses the connection, so the fetch fails and the chain backs off and retries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "platform/core/Trace.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "support/EngineTest.h"

namespace {

class Recorder final : public engine::TraceSink {
public:
    void Write(const engine::TraceRecord& r) override { lines.push_back(engine::ToJsonLine(r)); }
    std::vector<std::string> lines;
};

class TraceRepeatTest : public testing_support::EngineTest {
protected:
    std::vector<std::string> RunOnce() {
        RestartEngine();
        E().SetBuildList(scenes::GameBuildList());
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        sdk::BuildSettings build = hub.build();
        build.web.remoteConfigEndpoint = "http://127.0.0.1:9/remote-config";  // discard port: refused
        build.web.probe = "http://127.0.0.1:9/";
        hub.Configure(build, hub.simulation());
        auto rec = std::make_shared<Recorder>();
        engine::Trace::AddSink(rec);
        auto logs = std::make_shared<engine::TraceLogSink>();
        engine::GetLogger().AddSink(logs);
        app::ScenarioRunner runner;
        app::ScenarioResult r = runner.RunText(
            R"({"scene":"_splash","steps":[{"wait":4},{"click":"PlayButton"},{"wait":40},{"waitReal":10}]})", E());
        engine::Trace::RemoveSink(rec);
        engine::GetLogger().RemoveSink(logs);
        EXPECT_TRUE(r.ok());
        return rec->lines;
    }
};

TEST_F(TraceRepeatTest, SameSeedAndScenarioWriteTheSameTrace) {
    ExpectLog(engine::LogType::Error, "Remote config: fetch failed: Couldn't connect to server");
    const std::vector<std::string> first = RunOnce();
    const std::vector<std::string> second = RunOnce();
    std::string dump;
    for (auto& l : first) dump += l + "\n";
    ASSERT_GT(first.size(), 20u) << dump;
    // The run did what it is meant to show: service callbacks and a failed real fetch.
    auto has = [&first](const std::string& part) {
        for (auto& l : first)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Remote config: fetch failed"));
    EXPECT_TRUE(has("\"kind\":\"analytics\""));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
}

}  // namespace
