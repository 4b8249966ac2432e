// The card that tells what a video paid: made on the first reward, the newest line wins, and it
// goes after its seconds of real time, frozen game or not; it outlives a scene load.
#include <gtest/gtest.h>

#include "game_flow/GameFlowTest.h"
#include "game_flow/RewardNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

class RewardNoticeTest : public GameFlowTest {};

TEST_F(RewardNoticeTest, ShowsTheNewestLineForItsSecondsOfRealTime) {
    EXPECT_FALSE(RewardNotice::instance);
    RewardNotice::Show(" +100 CASH ");
    Step();
    RewardNotice* n = RewardNotice::instance.Get();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->shown());
    EXPECT_EQ(n->shownLine(), " +100 CASH ");
    EXPECT_NE(GameObject::Find("RewardCard"), nullptr);

    // Frozen (a panel over the game): the card still goes on real time.
    GameObject* owner = GameObject::Create("Panel");
    Time::Freeze(owner);
    Advance(2.0);
    RewardNotice::Show(" REVIVED AT FULL HEALTH ");
    EXPECT_EQ(RewardNotice::instance.Get(), n) << "one card for the run";
    Advance(2.0);
    EXPECT_TRUE(n->shown()) << "a new line starts its seconds again";
    EXPECT_EQ(n->shownLine(), " REVIVED AT FULL HEALTH ");
    Advance(0.6);
    EXPECT_FALSE(n->shown());
    Time::ReleaseFreeze(owner);
}

}  // namespace
