// Shared by the tests of the outside services and of the components on top of them: an engine
// fixture whose service hub is configured from settings given in the test (never from the config
// folder), frame loops that step the engine until a condition or until the services are idle, and
// a local HTTP endpoint on loopback.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/RemoteConfigTemplate.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedFirebase.h"
#include "support/EngineTest.h"
#include "support/LocalEndpoint.h"

namespace testing_support {

// Quick simulators: every latency short, everything filled.
inline sdk::SimulationSettings FastSimulation() {
    sdk::SimulationSettings s;
    s.seed = 7;
    s.firebase.checkLatency = 0.1;
    s.solarEngine.initLatency = 0.1;
    s.solarEngine.attributionDelay = 0.5;
    return s;
}

class ServicesTest : public EngineTest {
protected:
    ServicesTest() {
        build.max.sdkKey = "test-sdk-key";  // the mediation manager refuses to start without one
        ConfigureServices();
    }

    void ConfigureServices() { E().GetOrAddSystem<sdk::ServiceHub>()->Configure(build, sim); }
    sdk::ServiceHub& hub() { return sdk::ServiceHub::Get(); }
    sdk::SimulatedFirebase& firebase() { return hub().firebaseSimulator(); }

    // Frames of 1/60 s until `done` holds, at most `maxFrames`. Service timing follows the
    // engine's clock (blocking requests are waited for at the hub's update), so no test sleeps.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 120) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }
    // Frames of 1/60 s for `seconds` of engine time.
    void SettleFor(double seconds) { Advance(seconds); }
    // Frames until every service is idle (see ServiceHub::RunUntilIdle).
    bool RunServicesUntilIdle(double maxSeconds = 600) { return hub().RunUntilIdle(maxSeconds); }

    sdk::BuildSettings build;
    sdk::SimulationSettings sim = FastSimulation();
};

// The config folder's remote values served on loopback, as the game's own start serves them
// (nothing listens at the folder's address during a test), for tests that run the game on the
// config folder's settings. The same endpoint answers the reachability probe, so such a game is
// online whatever the machine's own network.
class ConfigFolderRemoteValues {
public:
    ConfigFolderRemoteValues() : endpoint_(JsonAnswer(ReadAnswer())) {}
    // Configures the running engine's hub from the config folder, fetching from this endpoint.
    void ConfigureHub(engine::Engine& e) const {
        const std::filesystem::path dir = sdk::DefaultConfigDir();
        sdk::BuildSettings build = sdk::LoadBuildSettings(dir / "build_settings.json");
        build.web.remoteConfigEndpoint = endpoint_.url();
        build.web.probe = endpoint_.url("/probe");
        e.GetOrAddSystem<sdk::ServiceHub>()->Configure(build, sdk::LoadSimulationSettings(dir / "simulation.json"));
    }

private:
    // What the game's own local endpoint answers for the file (the service's answer to a template).
    static std::string ReadAnswer() {
        std::ifstream in(sdk::DefaultConfigDir() / "remote_config.json");
        EXPECT_TRUE(in) << "no remote_config.json in " << sdk::DefaultConfigDir();
        std::string why;
        auto served =
            sdk::ServedRemoteAnswer(std::string(std::istreambuf_iterator<char>(in), {}), sdk::kMaxAnswerBytes, &why);
        EXPECT_TRUE(served) << why;
        return served ? served->body : std::string();
    }
    LocalEndpoint endpoint_;
};

}  // namespace testing_support
