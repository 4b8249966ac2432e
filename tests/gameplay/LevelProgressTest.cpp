// A won mission wins the level chosen in the menu: the mode's next level opens, and the level
// is reported to analytics when its mission starts and when it is won.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlaySceneTest.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "sdk/ServiceHub.h"

using gameplay_test::PlaySceneTest;
using P = PlayerPrefsHolder;

namespace {

// Each test picks a mode and level where it matters, plays a mission to its end and reads the
// unlocked count and the analytics records.
class LevelProgressTest : public PlaySceneTest {
protected:
    LevelProgressTest() {
        // The manager must be in the scene before a mission starts, or the start events would have
        // nothing to forward them.
        engine::GameObject::Create("Fan-out")->AddComponent<BrimCode::Analytics::BrimAnalyticsEventManager>();
    }
    // True if at least one record of that call has exactly this name; repeats are not noticed.
    bool Sent(const std::string& call, const std::string& name) {
        auto records = sdk::ServiceHub::Get().analytics().Find("gameanalytics", call);
        return std::any_of(records.begin(), records.end(),
                           [&](const sdk::AnalyticsRecord& r) { return r.name == name; });
    }
};

TEST_F(LevelProgressTest, WinningTheChosenLevelOpensTheNextOneOfThatModeOnly) {
    P::SetSelectedMode(1);
    P::SetSelectedLvl(0);
    AcceptMission(2);  // the television
    EXPECT_TRUE(Sent("design", "GD_LVL_Start1"));
    EXPECT_TRUE(Sent("progression", "lvl Start"));
    LiveMission()->RegisterTVBreak();
    Step();
    ASSERT_TRUE(Shown(screen.completePanel));
    // A mode begins with one level open, so winning level 0 makes it two.
    EXPECT_EQ(P::UnlockedLvls(), 2);
    EXPECT_TRUE(Sent("design", "GD_LVL_Complete1"));
    EXPECT_TRUE(Sent("progression", "lvl Completed"));
    P::SetSelectedMode(0);
    EXPECT_EQ(P::UnlockedLvls(), 1) << "other modes keep their levels";
}

TEST_F(LevelProgressTest, WinningAnEarlierLevelAgainNeverClosesALaterOne) {
    P::SetSelectedMode(0);
    // Unlocking after levels 0, 1 and 2 leaves four open. Winning level 1 again would by itself
    // open only three, so the count must not be overwritten.
    for (int k = 0; k < 3; ++k) P::UnlockNextLvl(k);
    ASSERT_EQ(P::UnlockedLvls(), 4);
    P::SetSelectedLvl(1);
    AcceptMission(2);
    LiveMission()->RegisterTVBreak();
    Step();
    EXPECT_EQ(P::UnlockedLvls(), 4);
}

TEST_F(LevelProgressTest, AFailedMissionOpensNothing) {
    AcceptMission(2);
    // One second past the 120-s countdown.
    Advance(121);
    ASSERT_TRUE(Shown(screen.failPanel));
    EXPECT_EQ(P::UnlockedLvls(), 1);
}

}  // namespace
