// A simulated day of play through the game as a player reaches it: the services up from the
// config folder, splash, menu, garage, the first mode and level, then the house with its cat and
// old man, the player walking about (turning every 5 s) and each mission offer declined. Run
// twice, the two traces must be identical line for line. It prints each run's wall time and its
// speed against real time.
//
// Not run by default (a day takes minutes): scripts/day-of-play.sh runs it, MISCHIEF_DAY_HOURS
// (default 24) simulated hours a run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/character/CharacterInput.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Every trace line folded into one hash, so a day's trace needs no memory.
class TraceHash final : public engine::TraceSink {
public:
    void Write(const engine::TraceRecord& r) override {
        const std::string line = engine::ToJsonLine(r);
        for (unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ '\n') * 1099511628211ull;
        ++lines;
    }
    std::uint64_t hash = 1469598103934665603ull;
    long lines = 0;
};

struct DayRun {
    std::uint64_t hash = 0;
    long lines = 0;
    double wallSeconds = 0;  // of the play in the house, from its load to the day's end
    long frames = 0;
};

class DayOfPlayTest : public testing_support::EngineTest {
protected:
    bool RunUntilScene(const char* name, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (engine::SceneManager::GetActiveScene()->name() == name) return true;
            Step(kFrame);
        }
        return engine::SceneManager::GetActiveScene()->name() == name;
    }

    DayRun RunDay(double hours) {
        testing_support::TempDir data;
        RestartEngine(data.path());
        remoteValues.ConfigureHub(E());
        E().SetBuildList(scenes::GameBuildList());
        auto trace = std::make_shared<TraceHash>();
        engine::Trace::AddSink(trace);
        auto logs = std::make_shared<engine::TraceLogSink>();
        engine::GetLogger().AddSink(logs);
        DayRun run;
        engine::SceneManager::LoadScene(0);
        EXPECT_TRUE(RunUntilScene("_main_menu", 10));
        Advance(0.5, kFrame);
        for (const char* button : {"PlayButton", "SelectVehicleButton", "Mode0Button", "Level1Button"})
            EXPECT_TRUE(engine::EventSystem::ClickByName(button)) << button;
        EXPECT_TRUE(RunUntilScene("GamePlay", 15));

        const engine::Vector2 walk[] = {{0, 1}, {1, 0.3f}, {0, -1}, {-1, -0.3f}};
        const long frames = static_cast<long>(hours * 3600.0 / kFrame);
        const auto started = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f) {
            if (f % 300 == 0)
                if (auto* input = engine::FindObjectOfType<engine::CharacterInput>())
                    input->SetMoveInput(walk[(f / 300) % 4]);
            if (engine::GameObject* popup = engine::GameObject::Find("MissionPopup");
                popup && popup->activeInHierarchy())
                engine::EventSystem::ClickByName("DeclineButton");
            Step(kFrame);
        }
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        run.frames = frames;
        engine::Trace::RemoveSink(trace);
        engine::GetLogger().RemoveSink(logs);
        run.hash = trace->hash;
        run.lines = trace->lines;
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "GamePlay");
        return run;
    }

    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(DayOfPlayTest, DISABLED_ADayOfPlayRepeatsItsTrace) {
    const char* env = std::getenv("MISCHIEF_DAY_HOURS");
    const double hours = env ? std::atof(env) : 24.0;
    ASSERT_GT(hours, 0.0) << "MISCHIEF_DAY_HOURS must be a positive number of hours";
    DayRun runs[2];
    for (int i = 0; i < 2; ++i) {
        runs[i] = RunDay(hours);
        const double played = static_cast<double>(runs[i].frames) * kFrame;
        std::printf("run %d: %.0f s of play in %.1f s of wall time: %.0fx real time; %ld trace lines\n", i + 1, played,
                    runs[i].wallSeconds, played / runs[i].wallSeconds, runs[i].lines);
    }
    EXPECT_GT(runs[0].lines, 20);
    EXPECT_EQ(runs[0].lines, runs[1].lines);
    EXPECT_EQ(runs[0].hash, runs[1].hash) << "the two runs' traces differ";
}

}  // namespace
