/*
 * Drives the player's saved values through the holder's static getters and setters and checks the
 * results from outside: raw keys in the preference store, change notices, the audio listener, the
 * log and a second launch. The values live in the store and the notices in static lists, so tests
 * meet both only through the fixture, which gives each one a fresh engine and empty lists.
 * RestartEngine plays the next launch; given the same folder twice, it shows what had really
 * reached the disk. The exact key texts matter as much as the values, because a save made under
 * one key is not found under another.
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
#include "support/SavedRows.h"

using namespace engine;
using P = PlayerPrefsHolder;

namespace {
class PlayerPrefsHolderTest : public GameFlowTest {};
}  // namespace

// These values come from the getters' own defaults, as nothing has been stored yet. The counts and
// the flags are separate: one level and one vehicle count as unlocked, yet the flag of index 0
// reads false like the others.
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
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(P::IsModeUnLocked(i));
        EXPECT_FALSE(P::IsLvlUnLocked(i));
        EXPECT_FALSE(P::IsvehicleUnLocked(i));
        EXPECT_FALSE(P::IsPropUnlocked(0, i));
    }
    EXPECT_EQ(GameConstants::GamePlayScene, std::string("GamePlay"));
    EXPECT_EQ(GameConstants::MenuScene, std::string("_main_menu"));
}

// Each setter must call the listeners of its own currency once, with the new value, and leave the
// other two lists silent.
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
        // The listeners below capture this pass's vectors by reference, so those of the pass
        // before, whose vectors are gone, must be dropped before anything is set.
        ClearNotices();
        P::OnCashUpdate().AddListener([&](int v) { cash.push_back(v); });
        P::OnGoldUpdate().AddListener([&](int v) { gold.push_back(v); });
        P::OnDiamondUpdate().AddListener([&](int v) { diamond.push_back(v); });
        c.set(120);
        EXPECT_EQ(static_cast<int>(cash.size()), c.expectCash);
        EXPECT_EQ(static_cast<int>(gold.size()), c.expectGold);
        EXPECT_EQ(static_cast<int>(diamond.size()), c.expectDiamond);
        for (auto* seen : {&cash, &gold, &diamond})
            if (!seen->empty()) {
                EXPECT_EQ(seen->front(), 120);
            }
    }
    // The last pass left a cash listener that points at a destroyed vector; without this the next
    // SetCash would write through it.
    ClearNotices();
    P::SetCash(-30);  // a balance never goes below 0
    EXPECT_EQ(P::Cash(), 0);
}

// A listener of one launch (a screen long gone) is not called by the next.
TEST_F(PlayerPrefsHolderTest, ChangeNoticesStartWithoutListenersOnEveryLaunch) {
    int heard = 0;
    P::OnCashUpdate().AddListener([&](int) { ++heard; });
    P::OnGoldUpdate().AddListener([&](int) { ++heard; });
    P::OnDiamondUpdate().AddListener([&](int) { ++heard; });
    P::SoundVolumeAction().AddListener([&](float) { ++heard; });
    P::MusicVolumeAction().AddListener([&](float) { ++heard; });
    P::SetCash(10);
    // Only the cash notice has gone out so far; the count must stay at 1 through all five setters
    // after the restart.
    EXPECT_EQ(heard, 1);
    RestartEngine();
    P::SetCash(20);
    P::SetGold(20);
    P::SetDiamond(20);
    P::SetSoundVolume(0.5f);
    P::SetMusicVolume(0.5f);
    EXPECT_EQ(heard, 1);
    // The setters did work in the second launch, so the unchanged count means no listener was
    // left, not that nothing happened.
    EXPECT_EQ(P::Cash(), 20);
}

// The listener's volume acts as a switch: 0 when sound and music are both 0, otherwise 1, whatever
// the two levels are. Either setter can flip it, so the steps turn it off through music and back
// on through each of the two.
TEST_F(PlayerPrefsHolderTest, ListenerIsSilentOnlyWhenBothVolumesAreZero) {
    std::vector<float> soundSeen;
    P::SoundVolumeAction().AddListener([&](float v) { soundSeen.push_back(v); });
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
    // Two entries for two sound changes: the four music changes in between are not announced on
    // the sound list.
    EXPECT_EQ(soundSeen, (std::vector<float>{0, 0.4f}));
}

// Setting false on a fresh install does not even create the key, and setting it after true leaves
// the stored 1 in place.
TEST_F(PlayerPrefsHolderTest, TutorialFlagIsOneWay) {
    P::SetIsTutorialPlayed(false);
    EXPECT_FALSE(P::HasKey("tutorial"));
    P::SetIsTutorialPlayed(true);
    P::SetIsTutorialPlayed(false);
    EXPECT_TRUE(P::IsTutorialPlayed());
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
}

// Level keys are built from the selected mode at the moment of the call, and the rank key from the
// selected vehicle. Changing the selection therefore changes which saved row the same call reads
// or writes.
TEST_F(PlayerPrefsHolderTest, CompositeKeysFollowTheStoredModeAndVehicle) {
    P::SetSelectedMode(2);
    P::SetLvlUnLocked(3);
    P::SetSelectedLvl(4);
    // The two keys differ only in the trailing level number: with it the row is the unlocked flag
    // of level 3, without it the chosen level.
    EXPECT_EQ(PlayerPrefs::GetInt("mode2selectedLvl3"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mode2selectedLvl"), 4);
    // Mode 1 has rows of its own, so level 3 reads locked and the choice falls back to 0; going
    // back to mode 2 finds its flag again.
    P::SetSelectedMode(1);
    EXPECT_FALSE(P::IsLvlUnLocked(3));
    EXPECT_EQ(P::SelectedLvl(), 0);
    P::SetSelectedMode(2);
    EXPECT_TRUE(P::IsLvlUnLocked(3));

    // Written past the holder on purpose: the rank key \"4rank\" then shows that the selection is
    // taken from the store. The character calls read the same rows as the vehicle ones.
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

// An unlock flag is true only for a stored integer 1; another number or another type reads as
// locked.
TEST_F(PlayerPrefsHolderTest, FlagsCountOnlyWhenTheyHoldOne) {
    PlayerPrefs::SetInt("selectedMode1", 2);
    PlayerPrefs::SetFloat("selectedMode3", 1.0f);  // a float is not the integer 1
    EXPECT_FALSE(P::IsModeUnLocked(1));
    EXPECT_FALSE(P::IsModeUnLocked(3));
}

// Winning the level with zero-based index i opens i + 2 levels, unless more are open already: 0
// gives 2, 3 gives 5, and 1 would give 3, so 5 stays.
TEST_F(PlayerPrefsHolderTest, UnlockedLevelsGrowPerModeAndNeverShrink) {
    P::SetSelectedMode(1);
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

// What the player owns or has chosen is on disk as soon as it changes: a run that ends with no
// pause or quit (a kill) keeps all of it. Settings still wait for the next flush.
TEST_F(PlayerPrefsHolderTest, OwnedValuesAreOnDiskAtOnceSettingsAtTheNextFlush) {
    testing_support::TempDir dir;
    RestartEngine(dir.path());
    P::SetCash(999);
    P::UnlockProp(2, 7);
    P::SetGold(7);
    P::SetDiamond(3);
    EXPECT_EQ(P::AddAdCounter("shopPack1", 1), 1);
    P::SetVehicleUnLocked(3);
    P::SetSelectedVehicle(3);
    P::SetModeUnLocked(2);
    // The mode is chosen before the level and the unlock because their keys carry it; the reads
    // after the restart find them only if mode 1 was saved too.
    P::SetSelectedMode(1);
    P::SetSelectedLvl(2);
    P::UnlockNextLvl(2);
    P::SetSoundVolume(0.25f);
    P::SetGraphicQuality("High");
    RestartEngine(dir.path());
    EXPECT_TRUE(P::IsPropUnlocked(2, 7));
    EXPECT_EQ(P::Cash(), 999);
    EXPECT_EQ(P::Gold(), 7);
    EXPECT_EQ(P::Diamond(), 3);
    EXPECT_EQ(P::GetAdCounter("shopPack1"), 1);
    EXPECT_TRUE(P::IsvehicleUnLocked(3));
    EXPECT_EQ(P::SelectedVehicle(), 3);
    EXPECT_TRUE(P::IsModeUnLocked(2));
    EXPECT_EQ(P::SelectedMode(), 1);
    EXPECT_EQ(P::SelectedLvl(), 2);
    // Index 2 won opens 2 + 2 = 4 levels.
    EXPECT_EQ(P::UnlockedLvls(), 4);
    EXPECT_FLOAT_EQ(P::SoundVolume(), 1.0f) << "left to the next pause or quit, which never came";
    EXPECT_EQ(P::GraphicQuality(), "Med");
}

// A purchase and what it pays for are one transaction: a second reader of the file sees neither
// while their group is open (one frame, one input event), and both once it closes.
TEST_F(PlayerPrefsHolderTest, ChangesOfOneGroupReachTheDiskTogether) {
    testing_support::TempDir dir;
    RestartEngine(dir.path());
    {
        // The group stays open until the end of this block. The reader declared after it is
        // destroyed first, so it only ever sees the file with the group still open.
        PlayerPrefsStore::Group group(E().prefs());
        P::SetCash(P::Cash() - 30);
        P::SetVehicleUnLocked(1);
        PlayerPrefsStore disk(dir.path(), testing_support::kPrefsApplicationId);
        // The key is absent rather than old: the starting 50 is a default that was never written
        // as a row.
        EXPECT_FALSE(disk.HasKey("Cash"));
        EXPECT_FALSE(disk.HasKey("UnlockedVehicle1"));
    }
    PlayerPrefsStore disk(dir.path(), testing_support::kPrefsApplicationId);
    // The default 50 less the price of 30.
    EXPECT_EQ(disk.GetInt("Cash"), 20);
    EXPECT_EQ(disk.GetInt("UnlockedVehicle1"), 1);
}

// Saved numbers read at the width they were stored with, kept within their ranges: each bad one
// is read as the nearest valid value or the default, with one warning naming the key.
TEST_F(PlayerPrefsHolderTest, SavedNumbersAreReadWithinTheirRanges) {
    struct Case {
        const char* key;
        int type;           // of the saved row: 0 integer, 1 float, 2 text
        const char* saved;  // SQL literal
        std::function<std::string()> read;
        const char* shown;
        const char* warning;  // empty: none
    };
    // Turns a plain integer getter into a reader that returns text, so that numbers, volumes and
    // flags can share one table.
    auto num = [](int (*get)()) { return [get] { return std::to_string(get()); }; };
    // The rows cover both sides of each limit, the limit itself and the wrong types. A number out
    // of range moves to the nearest end, while a wrong type gives the default, so 'lots' reads as
    // 50 cash and not 0. A volume of 1e300 does not fit a float, becomes inf and is then held to
    // 1. The mode0 keys are the ones read because no mode is stored.
    const Case cases[] = {
        {"Cash", 0, "9223372036854775807", num(P::Cash), "2147483647",
         "'Cash' 9223372036854775807 is outside 0..2147483647; read as 2147483647"},
        {"Cash", 0, "9223372036854775808", num(P::Cash), "2147483647",
         "'Cash' 9223372036854775807 is outside 0..2147483647; read as 2147483647"},
        {"Cash", 0, "2147483648", num(P::Cash), "2147483647",
         "'Cash' 2147483648 is outside 0..2147483647; read as 2147483647"},
        {"Cash", 0, "2147483647", num(P::Cash), "2147483647", ""},
        {"Cash", 0, "-5", num(P::Cash), "0", "'Cash' -5 is outside 0..2147483647; read as 0"},
        {"Cash", 0, "'lots'", num(P::Cash), "50", "'Cash' is a text, not an integer; read as 50"},
        {"Gold", 0, "2.5", num(P::Gold), "50", "'Gold' is a float, not an integer; read as 50"},
        {"Diamond", 0, "-2147483649", num(P::Diamond), "0", "'Diamond' -2147483649 is outside 0..2147483647"},
        {"adCountshopPack1", 0, "-1", [] { return std::to_string(P::GetAdCounter("shopPack1")); }, "0",
         "'adCountshopPack1' -1 is outside 0..2147483647; read as 0"},
        {"mode0unlockedLvls", 0, "-5", num(P::UnlockedLvls), "1", "'mode0unlockedLvls' -5 is outside 1..5; read as 1"},
        {"mode0unlockedLvls", 0, "99", num(P::UnlockedLvls), "5", "'mode0unlockedLvls' 99 is outside 1..5; read as 5"},
        {"mode0selectedLvl", 0, "2147483647", num(P::SelectedLvl), "4",
         "'mode0selectedLvl' 2147483647 is outside 0..4; read as 4"},
        {"selectedMode", 0, "-1", num(P::SelectedMode), "0", "'selectedMode' -1 is outside 0..2147483647; read as 0"},
        {"SelectedVehicle", 0, "1099511627776", num(P::SelectedVehicle), "2147483647",
         "'SelectedVehicle' 1099511627776 is outside 0..2147483647"},
        {"UnlockedVehicle2", 0, "'1'", [] { return std::string(P::IsvehicleUnLocked(2) ? "unlocked" : "locked"); },
         "locked", "'UnlockedVehicle2' is a text, not an integer"},
        {"soundVolume", 1, "5.0", [] { return std::to_string(P::SoundVolume()); }, "1.000000",
         "'soundVolume' 5.000000 is outside 0.000000..1.000000; read as 1.000000"},
        {"soundVolume", 1, "1e300", [] { return std::to_string(P::SoundVolume()); }, "1.000000",
         "'soundVolume' inf is outside 0.000000..1.000000; read as 1.000000"},
        {"musicVolume", 1, "'loud'", [] { return std::to_string(P::MusicVolume()); }, "0.500000",
         "'musicVolume' is a text, not a number; read as 0.500000"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " saved as " + c.saved);
        RestartEngine(dir.path());
        // All cases share one folder, so the row of the case before is deleted and the deletion
        // saved before the new row is written straight into the file. The restart after that makes
        // the store load it.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        ASSERT_TRUE(testing_support::WriteSavedRow(dir.path(), c.key, c.type, c.saved));
        RestartEngine(dir.path());
        log->entries.clear();
        EXPECT_EQ(c.read(), c.shown);
        // The second read must give the same value without a second warning; the count below is
        // taken after both.
        EXPECT_EQ(c.read(), c.shown) << "read again";
        EXPECT_EQ(log->Count(LogType::Warning, "Preference store: the saved value of "), *c.warning ? 1 : 0)
            << log->Dump();
        if (*c.warning) {
            EXPECT_TRUE(log->Contains(c.warning)) << log->Dump();
        }
    }
}

// Adds stop at the top instead of wrapping; a balance set below 0 is stored as 0 and said.
TEST_F(PlayerPrefsHolderTest, BalancesAndCountersStayWithinZeroAndTheTop) {
    std::vector<int> shown;
    P::OnCashUpdate().AddListener([&](int v) { shown.push_back(v); });
    P::SetCash(2147483647);
    P::AddCash(100);
    EXPECT_EQ(P::Cash(), 2147483647);
    P::SetAdCounter("shopPack2", 2147483647);
    EXPECT_EQ(P::AddAdCounter("shopPack2", 1), 2147483647);
    P::SetGold(-30);
    EXPECT_EQ(P::Gold(), 0);
    EXPECT_TRUE(log->Contains("PlayerPrefsHolder: -30 for 'Gold' is outside 0..2147483647; 0 is stored"))
        << log->Dump();
    P::SetSelectedMode(1);
    // Adding 2 to this index would not fit an int, so the result must be held to the number of
    // levels in a mode.
    P::UnlockNextLvl(2147483647);  // the last level won: every level open, no more
    EXPECT_EQ(P::UnlockedLvls(), GameConstants::LvlsPerMode);
    // The add at the top changes nothing, yet it is announced, so the same balance is heard twice.
    EXPECT_EQ(shown, (std::vector<int>{2147483647, 2147483647}));
}

// The first call to Instance creates the host object and later calls return it. A component added
// by hand takes over, and its object ends up in the persistent scene.
TEST_F(PlayerPrefsHolderTest, InstanceIsCreatedOnceAndTheNewestWins) {
    // Held as a Ref because the object is destroyed further down: a Ref then tests as false, where
    // a raw pointer would dangle.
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
