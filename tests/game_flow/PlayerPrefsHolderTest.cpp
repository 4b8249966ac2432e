/*
 * Pins down the preference facade: its defaults, the keys it writes, the notices it sends and the
 * moment its values reach the disk. Tests set a value through the facade and read the raw key from
 * the store, or the other way round, so that both the rule and the stored key name are fixed. The
 * base fixture gives a fresh engine with empty notification lists, so a value is there only if the
 * test itself stored it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFlowTest.h"
#include "game_flow/GameConstants.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefsStore.h"

using namespace engine;
using P = PlayerPrefsHolder;

namespace {
class PlayerPrefsHolderTest : public GameFlowTest {};
}  // namespace

TEST_F(PlayerPrefsHolderTest, FreshInstallDefaults) {
    EXPECT_EQ(P::Cash(), 50);
    EXPECT_EQ(P::Gold(), 50);
    EXPECT_EQ(P::Diamond(), 0);
    EXPECT_FLOAT_EQ(P::SoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0.5f);
    EXPECT_EQ(P::GraphicQuality(), "Med");
    EXPECT_EQ(P::SelectedMode(), 0);
    EXPECT_EQ(P::SelectedLvl(), 0);
    EXPECT_EQ(P::UnlockedLvls(), 1);
    EXPECT_EQ(P::UnlockedVehicle(), 1);
    EXPECT_FALSE(P::IsTutorialPlayed());
    // The per-item flags are separate from the counts above: UnlockedLvls is 1 on a fresh install,
    // yet the flag of level 0 still reads as locked.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(P::IsModeUnLocked(i));
        EXPECT_FALSE(P::IsLvlUnLocked(i));
        EXPECT_FALSE(P::IsvehicleUnLocked(i));
        EXPECT_FALSE(P::IsPropUnlocked(0, i));
    }
    EXPECT_EQ(GameConstants::GamePlayScene, std::string("GamePlay"));
    EXPECT_EQ(GameConstants::MenuScene, std::string("_main_menu"));
}

TEST_F(PlayerPrefsHolderTest, OnlyTheChangedCurrencyIsAnnounced) {
    struct Case {
        const char* name;
        std::function<void(int)> set;
        int expectCash, expectGold, expectDiamond;
    };
    const Case cases[] = {
        {"Cash", P::SetCash, 1, 0, 0},
        {"Gold", P::SetGold, 0, 1, 0},
        {"Diamond", P::SetDiamond, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cash, gold, diamond;
        // The three lists live for one round only and the handlers hold them by reference, so the
        // handlers of the round before must go first; otherwise the next set would write into a
        // destroyed vector.
        ClearNotices();
        P::OnCashUpdate.AddListener([&](int v) { cash.push_back(v); });
        P::OnGoldUpdate.AddListener([&](int v) { gold.push_back(v); });
        P::OnDiamondUpdate.AddListener([&](int v) { diamond.push_back(v); });
        c.set(120);
        EXPECT_EQ(static_cast<int>(cash.size()), c.expectCash);
        EXPECT_EQ(static_cast<int>(gold.size()), c.expectGold);
        EXPECT_EQ(static_cast<int>(diamond.size()), c.expectDiamond);
        for (auto* seen : {&cash, &gold, &diamond})
            if (!seen->empty()) {
                EXPECT_EQ(seen->front(), 120);
            }
    }
    // The last round's handlers still refer to vectors that are gone, and SetCash would call one
    // of them.
    ClearNotices();
    P::SetCash(-30);  // stored unchanged: callers check balances
    EXPECT_EQ(P::Cash(), -30);
}

TEST_F(PlayerPrefsHolderTest, ListenerIsSilentOnlyWhenBothVolumesAreZero) {
    std::vector<float> soundSeen;
    P::SoundVolumeAction.AddListener([&](float v) { soundSeen.push_back(v); });
    P::SetMusicVolume(0.3f);
    P::SetSoundVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    P::SetMusicVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    P::SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    P::SetMusicVolume(0);
    P::SetSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    // The four music changes send nothing here; only the two sound settings do, in their order.
    EXPECT_EQ(soundSeen, (std::vector<float>{0, 0.4f}));
}

TEST_F(PlayerPrefsHolderTest, TutorialFlagIsOneWay) {
    P::SetIsTutorialPlayed(false);
    // Storing false writes no key at all, so the key appears only once the tutorial has been
    // played.
    EXPECT_FALSE(P::HasKey("tutorial"));
    P::SetIsTutorialPlayed(true);
    P::SetIsTutorialPlayed(false);
    EXPECT_TRUE(P::IsTutorialPlayed());
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
}

// Keys are assembled from the stored selection: mode 2 and level 3 give mode2selectedLvl3, and the
// same key without the level number holds the chosen level. Changing the mode therefore hides the
// other mode's progress without deleting it.
TEST_F(PlayerPrefsHolderTest, CompositeKeysFollowTheStoredModeAndVehicle) {
    P::SetSelectedMode(2);
    P::SetLvlUnLocked(3);
    P::SetSelectedLvl(5);
    EXPECT_EQ(PlayerPrefs::GetInt("mode2selectedLvl3"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mode2selectedLvl"), 5);
    P::SetSelectedMode(1);
    EXPECT_FALSE(P::IsLvlUnLocked(3));
    EXPECT_EQ(P::SelectedLvl(), 0);
    P::SetSelectedMode(2);
    EXPECT_TRUE(P::IsLvlUnLocked(3));

    // The vehicle number is written under its raw key, which shows that the rank key is built from
    // it and that the character getters read the vehicle's keys.
    PlayerPrefs::SetInt("SelectedVehicle", 4);
    P::SetPlayerRank(9);
    EXPECT_EQ(PlayerPrefs::GetInt("4rank"), 9);
    EXPECT_EQ(P::SelectedCharacter(), 4);
    P::SetVehicleUnLocked(4);
    EXPECT_TRUE(P::IsCharacterUnLocked(4));
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedVehicle4"), 1);

    EXPECT_EQ(P::GetPropKey(2, 7), "Map2_Prop_7_Unlocked");
    P::SetModeUnLocked(2);
    EXPECT_EQ(PlayerPrefs::GetInt("selectedMode2"), 1);
    P::SetAdCounter("Pack1", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("adCountPack1"), 3);
}

TEST_F(PlayerPrefsHolderTest, FlagsCountOnlyWhenTheyHoldOne) {
    PlayerPrefs::SetInt("selectedMode1", 2);
    PlayerPrefs::SetFloat("selectedMode3", 1.0f);  // a float is not the integer 1
    EXPECT_FALSE(P::IsModeUnLocked(1));
    EXPECT_FALSE(P::IsModeUnLocked(3));
}

TEST_F(PlayerPrefsHolderTest, UnlockedLevelsGrowPerModeAndNeverShrink) {
    P::SetSelectedMode(1);
    // The argument is a zero-based level and the count becomes that level plus two: 0 gives 2 and
    // 3 gives 5. Level 1 would give 3, which is below 5 and changes nothing.
    P::UnlockNextLvl(0);
    EXPECT_EQ(P::UnlockedLvls(), 2);
    P::UnlockNextLvl(3);
    EXPECT_EQ(P::UnlockedLvls(), 5);
    P::UnlockNextLvl(1);  // replaying an earlier level keeps what is open
    EXPECT_EQ(P::UnlockedLvls(), 5);
    P::SetSelectedMode(0);
    EXPECT_EQ(P::UnlockedLvls(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mode1unlockedLvls"), 5);
    EXPECT_EQ(P::SelectedLvl(), 0);  // the level choice is a key of its own
}

TEST_F(PlayerPrefsHolderTest, UnlockPropIsOnDiskAtOnce) {
    testing_support::TempDir dir;
    RestartEngine(dir.path());
    P::SetCash(999);
    P::UnlockProp(2, 7);  // flushes everything pending, the cash too
    P::SetGold(7);        // left to the next flush, which never comes
    // Starting again on the same folder leaves only what was flushed, so gold falls back to its
    // default of 50.
    RestartEngine(dir.path());
    EXPECT_TRUE(P::IsPropUnlocked(2, 7));
    EXPECT_EQ(P::Cash(), 999);
    EXPECT_EQ(P::Gold(), 50);
}

TEST_F(PlayerPrefsHolderTest, InstanceIsCreatedOnceAndTheNewestWins) {
    Ref<PlayerPrefsHolder> first = P::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "PlayerPrefsHolder");
    EXPECT_EQ(P::Instance(), first.get());
    auto* second = GameObject::Create("other")->AddComponent<PlayerPrefsHolder>();
    Step();
    EXPECT_EQ(P::Instance(), second);
    EXPECT_FALSE(first);  // the older host was destroyed
    EXPECT_EQ(second->gameObject().scene(), E().persistentScene());
}
