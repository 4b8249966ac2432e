// Freezes have owners: one holder releasing leaves the others' freezes in force, and a holder
// that goes away cannot leave the game frozen for good.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class TimeFreezeTest : public EngineTest {
protected:
    GameObject* missionPanel = GameObject::Create("MissionCompPanel");
    GameObject* pausePanel = GameObject::Create("PausePanel");
};

TEST_F(TimeFreezeTest, GameRunsOnlyWhenEveryOwnerHasReleased) {
    Time::Freeze(missionPanel);
    Time::Freeze(pausePanel);
    Time::Freeze(pausePanel);  // a second take by one owner holds one freeze
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Time::ReleaseFreeze(pausePanel);
    EXPECT_TRUE(Time::IsFrozen());
    const double before = Time::time();
    Advance(1);
    EXPECT_EQ(Time::time(), before);

    Time::ReleaseFreeze(missionPanel);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Advance(1);
    EXPECT_NEAR(Time::time(), before + 1, 1e-6);
}

TEST_F(TimeFreezeTest, SettingTheScaleLeavesFreezesInForce) {
    Time::Freeze(missionPanel);
    Time::SetTimeScale(1);  // what an ad's close does: "back to 1"
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Time::gameTimeScale(), 1.0f);
    Time::SetTimeScale(0.5f);
    Time::ReleaseFreeze(missionPanel);
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(TimeFreezeTest, OwnerDestroyedWhileFreezingReleasesWithAWarning) {
    Time::Freeze(missionPanel);
    Time::Freeze(pausePanel);
    Destroy(pausePanel);
    Step();
    EXPECT_TRUE(Time::IsFrozen());
    Destroy(missionPanel);
    Step();
    EXPECT_FALSE(Time::IsFrozen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Step();
    EXPECT_EQ(log->Count(LogType::Warning, "MissionCompPanel"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogType::Warning, "PausePanel"), 1) << log->Dump();
}

TEST_F(TimeFreezeTest, ReleasingWithoutHoldingDoesNothing) {
    Time::Freeze(missionPanel);
    Time::ReleaseFreeze(pausePanel);
    EXPECT_TRUE(Time::HoldsFreeze(missionPanel));
    EXPECT_FALSE(Time::HoldsFreeze(pausePanel));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
