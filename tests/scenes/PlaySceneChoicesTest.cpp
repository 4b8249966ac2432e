// What the menu's choices change in the play scene: the missions of the chosen mode and level,
// the props bought in the store, and the vehicle offered.
#include <gtest/gtest.h>

#include "game_flow/PlayerPrefsHolder.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/MissionHandler.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "scenes/GameScenes.h"
#include "scenes/PlaySceneParts.h"
#include "support/EngineTest.h"

using P = PlayerPrefsHolder;
using Type = Missions::MissionType;

namespace {

// Saves a choice, loads the play scene and looks at what it offers. The tests write through
// PlayerPrefsHolder or straight into PlayerPrefs first and call LoadPlay afterwards, so that the
// choice is there when the scene starts. The mode and level table is checked without a scene, by
// calling scenes::MissionsFor directly.
class PlaySceneChoicesTest : public testing_support::EngineTest {
protected:
    PlaySceneChoicesTest() { E().SetBuildList(scenes::GameBuildList()); }
    // Gives the scene one frame before the search. The result is null when no handler is found, so
    // callers that use it assert first.
    MissionHandler* LoadPlay() {
        engine::SceneManager::LoadScene("GamePlay");
        Step();
        return engine::FindObjectOfType<MissionHandler>();
    }
};

TEST_F(PlaySceneChoicesTest, ModeAndLevelPickTheMissions) {
    struct Case {
        int mode, level;
        std::vector<std::string> offers;
        float timer;
        int breaks;  // of the first smash mission, 0 when none
    };
    // In mode 0 the same three missions move round one place a level: level 8 starts with the
    // third, as 8 mod 3 is 2. The timer loses 15 at level 1, yet level 8 still has 45 and not 0.
    // Mode 7 gets the same set as mode 0.
    const Case cases[] = {
        {0, 0, {"Carry the box to the drop zone", "Smash three things", "Break the television"}, 120, 3},
        {0, 1, {"Smash three things", "Break the television", "Carry the box to the drop zone"}, 105, 3},
        {0, 8, {"Break the television", "Carry the box to the drop zone", "Smash three things"}, 45, 3},
        {1, 0, {"Smash three things", "Break the television"}, 90, 3},
        {1, 2, {"Smash 5 things", "Break the television"}, 70, 5},
        {2, 0, {"Break the television"}, 60, 0},
        {7, 0, {"Carry the box to the drop zone", "Smash three things", "Break the television"}, 120, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        auto set = scenes::MissionsFor(c.mode, c.level);
        std::vector<std::string> offers;
        for (auto& m : set) offers.push_back(m.first);
        EXPECT_EQ(offers, c.offers);
        for (auto& m : set) {
            EXPECT_EQ(m.second.timer, c.timer);
            // Other mission types have no smash count to compare; mode 2 offers none of this type,
            // so its 0 is never read.
            if (m.second.type == Type::BreakMissions) {
                EXPECT_EQ(m.second.breakTarget, c.breaks);
            }
        }
    }
}

TEST_F(PlaySceneChoicesTest, ThePlaySceneOffersTheMissionsOfTheSavedChoice) {
    P::SetSelectedMode(1);
    P::SetSelectedLvl(2);
    MissionHandler* h = LoadPlay();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->missionTexts, (std::vector<std::string>{"Smash 5 things", "Break the television"}));
}

// A saved level past the mode's last (a tampered save) plays the last one.
TEST_F(PlaySceneChoicesTest, ASavedLevelPastTheLastPlaysTheLast) {
    P::SetSelectedMode(1);
    // Written past the holder, under the key of mode 1. It is the largest 32-bit int, so adding to
    // it before it is limited would overflow.
    engine::PlayerPrefs::SetInt("mode1selectedLvl", 2147483647);  // as a saved file holds it
    MissionHandler* h = LoadPlay();
    ASSERT_NE(h, nullptr);
    // Level 0 asks for 3 things and level 2 for 5, so 7 continues the same step of one a level.
    EXPECT_EQ(h->missionTexts, (std::vector<std::string>{"Smash 7 things", "Break the television"}));
}

TEST_F(PlaySceneChoicesTest, PropsUnlockedOnTheSelectedMapStandInTheHouse) {
    P::UnlockProp(0, 1);
    P::UnlockProp(0, 4);
    // No map is selected in this test, so the expected props are those of map 0; prop 2 must stay
    // away although it is unlocked on map 3.
    P::UnlockProp(3, 2);  // another map
    LoadPlay();
    for (const scenes::StoreProp& p : scenes::StoreProps()) {
        SCOPED_TRACE(p.name);
        // Checks both directions: the two unlocked props must be found and every other store prop
        // must be absent.
        EXPECT_EQ(engine::GameObject::Find(p.name) != nullptr, p.id == 1 || p.id == 4);
    }
}

TEST_F(PlaySceneChoicesTest, TheChosenVehicleIsTheOneOffered) {
    P::SetSelectedVehicle(2);
    LoadPlay();
    ASSERT_TRUE(CarEnterExitSystem::instance);
    EXPECT_EQ(CarEnterExitSystem::instance->offeredVehicle, 2);
}

}  // namespace
