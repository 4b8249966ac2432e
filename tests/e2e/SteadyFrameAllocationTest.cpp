// The play scene, reached as a player reaches it (splash with the services coming up, menu,
// PLAY through the garage, the modes and the levels), holds its steady frames at zero heap allocations on the main
// thread, counted at the malloc level so what Bullet and Detour allocate counts too. A change that allocates per frame
// fails here; the benchmark (bench_gameplay) shows by how much.
#include <gtest/gtest.h>

#include <cstdio>

#include "AllocationCounter.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

namespace {

class SteadyFrameAllocationTest : public testing_support::EngineTest {};

TEST_F(SteadyFrameAllocationTest, APlaySceneFrameAllocatesNothing) {
    if (!alloc_counter::Reliable())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds: the sanitizer replaces malloc itself";
    // As the game's own start: the scenes, and the remote values the game fetches at launch.
    E().SetBuildList(scenes::GameBuildList());
    testing_support::ConfigFolderRemoteValues remoteValues;
    remoteValues.ConfigureHub(E());
    app::ScenarioRunner runner;
    const app::ScenarioResult boot = runner.RunText(R"({"scene": "_splash", "steps": [
        {"wait": 3.5}, {"expect": {"scene": "_main_menu"}},
        {"click": "PlayButton"}, {"click": "SelectVehicleButton"}, {"click": "Mode0Button"},
        {"click": "Level1Button"}, {"wait": 6.0}, {"expect": {"scene": "GamePlay"}}]})",
                                                    E());
    ASSERT_TRUE(boot.ok()) << (boot.notes.empty() ? "" : boot.notes.front());
    // Warm-up: buffers reach their working sizes, every component has started, and the ad
    // network's start-up (its first loads land some 13 s into the run) is over.
    Advance(8.0);
    // What the log capture of the fixture keeps is not the game's; nothing is logged here anyway.
    const std::size_t logged = log->entries.size();
    const long before = alloc_counter::ThisThread();
    for (int i = 0; i < 120; ++i) Step();
    const long allocations = alloc_counter::ThisThread() - before;
    ASSERT_FALSE(engine::Time::IsFrozen()) << "the game froze (a mission offer?) before the frames were counted";
    EXPECT_EQ(log->entries.size(), logged) << log->Dump();
    EXPECT_EQ(allocations, 0) << "heap allocations in 120 steady frames of the play scene, services running";
}

}  // namespace
