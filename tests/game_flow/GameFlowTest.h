// Fixture of the game-flow tests: a fresh engine per test, and the facade's static notification
// lists emptied before and after, so no handler of one test reaches into another.
#pragma once

#include "game_flow/PlayerPrefsHolder.h"
#include "support/EngineTest.h"

class GameFlowTest : public testing_support::EngineTest {
protected:
    GameFlowTest() { ClearNotices(); }
    ~GameFlowTest() override { ClearNotices(); }
    static void ClearNotices() {
        PlayerPrefsHolder::OnCashUpdate().RemoveAllListeners();
        PlayerPrefsHolder::OnGoldUpdate().RemoveAllListeners();
        PlayerPrefsHolder::OnDiamondUpdate().RemoveAllListeners();
        PlayerPrefsHolder::SoundVolumeAction().RemoveAllListeners();
        PlayerPrefsHolder::MusicVolumeAction().RemoveAllListeners();
    }
};
