// The preference store: typing, defaults, persistence across restarts, damaged files.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "platform/prefs/PlayerPrefsStore.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace {

class PlayerPrefsStoreTest : public EngineTest {};

TEST_F(PlayerPrefsStoreTest, TypedReadsGiveDefaultsForMissingOrOtherTypedKeys) {
    PlayerPrefs::SetInt("Cash", 120);
    PlayerPrefs::SetFloat("soundVolume", 0.25f);
    PlayerPrefs::SetString("CarControl", "High");
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 50), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("soundVolume", 7), 7) << "an int read of a float key gives the default";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Cash", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Cash", "x"), "x");
    EXPECT_EQ(PlayerPrefs::GetString("CarControl", "Med"), "High");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 50), 50);
    EXPECT_TRUE(PlayerPrefs::HasKey("Cash"));
    PlayerPrefs::DeleteKey("Cash");
    EXPECT_FALSE(PlayerPrefs::HasKey("Cash"));
}

TEST_F(PlayerPrefsStoreTest, FlushedValuesSurviveRestartUnflushedDoNot) {
    TempDir dir;
    RestartEngine(dir.path());
    PlayerPrefs::SetInt("Cash", 999);
    PlayerPrefs::SetFloat("musicVolume", 0.0f);
    PlayerPrefs::SetString("name", "it's \"quoted\"; DROP TABLE prefs;");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("gone");
    E().SetApplicationPause(true);  // pausing flushes
    PlayerPrefs::SetInt("unsaved", 5);
    RestartEngine(dir.path());
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 50), 999);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("musicVolume", 0.5f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "it's \"quoted\"; DROP TABLE prefs;");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    PlayerPrefs::SetInt("atQuit", 3);
    E().Quit();
    RestartEngine(dir.path());
    EXPECT_EQ(PlayerPrefs::GetInt("atQuit"), 3);
}

TEST_F(PlayerPrefsStoreTest, DamagedOrForeignFileIsSetAsideAndPlayStartsWithDefaults) {
    ExpectLog(LogType::Error, "is unreadable or not a preference store; moved to");
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"garbage", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x7f') << "not a database"; }},
        {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RestartEngine(dir.path());
        PlayerPrefs::SetInt("Cash", 10);
        PlayerPrefs::Save();
        RestartEngine();  // close the file before spoiling it
        c.spoil(dir.path() / "prefs.sqlite");
        log->entries.clear();
        RestartEngine(dir.path());
        EXPECT_EQ(PlayerPrefs::GetInt("Cash", 50), 50);
        EXPECT_EQ(log->Count(LogType::Error, "moved to"), 1) << log->Dump();
        ASSERT_TRUE(E().prefs().setAsidePath());
        EXPECT_TRUE(std::filesystem::exists(*E().prefs().setAsidePath()));
        // The fresh store works.
        PlayerPrefs::SetInt("Cash", 11);
        PlayerPrefs::Save();
        RestartEngine(dir.path());
        EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 11);
    }
}

TEST_F(PlayerPrefsStoreTest, FileLockedByAnotherRunIsLeftAloneAndThisRunKeepsMemory) {
    ExpectLog(LogType::Error, "in use by another run");
    TempDir dir;
    RestartEngine(dir.path());
    PlayerPrefs::SetInt("Cash", 777);
    PlayerPrefs::Save();
    RestartEngine();
    // Another copy of the game in the middle of a write holds the file exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    log->entries.clear();
    RestartEngine(dir.path());
    EXPECT_EQ(log->Count(LogType::Error, "in use by another run"), 1) << log->Dump();
    EXPECT_FALSE(E().prefs().setAsidePath());
    PlayerPrefs::SetInt("Cash", 1);  // kept in memory only
    PlayerPrefs::Save();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    RestartEngine(dir.path());
    EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 777) << "the other run's file is intact";
}

TEST_F(PlayerPrefsStoreTest, KeysAndTextsWithOddCharactersSurviveRestart) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> rows[] = {
        {"nul\0inside"s, "value\0with\0nuls"s},
        {"nul"s, "a different key from the one above"},
        {"", "empty key"},
        {"Map2_Prop_7_Unlocked%_'\"", "LIKE and quote characters"},
        {"línea\nnueva\t✓", "ünïcödé\r\n"},
        {std::string(3000, 'k'), std::string(100000, 'v')},
    };
    TempDir dir;
    RestartEngine(dir.path());
    for (auto& [k, v] : rows) PlayerPrefs::SetString(k, v);
    PlayerPrefs::Save();
    RestartEngine(dir.path());
    for (auto& [k, v] : rows) {
        SCOPED_TRACE(k.substr(0, 40));
        EXPECT_TRUE(PlayerPrefs::HasKey(k));
        EXPECT_EQ(PlayerPrefs::GetString(k, "missing"), v);
    }
}

}  // namespace
