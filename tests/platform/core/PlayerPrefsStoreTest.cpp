// The preference store: typing, defaults, persistence across restarts, damaged files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::kPrefsApplicationId;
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
    ExpectLog(LogType::Error, "); moved to");
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"garbage",
         [](const std::filesystem::path& f) {
             std::ofstream(f, std::ios::binary) << std::string(5000, '\x7f') << "not a database";
         }},
        {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 700); }},
        {"another program's database",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('x');", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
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

// Set aside twice in one second: both damaged copies are kept, each under its own name.
TEST_F(PlayerPrefsStoreTest, EverySetAsideFileKeepsANameOfItsOwn) {
    ExpectLog(LogType::Error, "is damaged (");
    TempDir dir;
    std::set<std::filesystem::path> aside;
    for (int i = 0; i < 3; ++i) {
        RestartEngine();
        std::ofstream(dir.path() / "prefs.sqlite", std::ios::binary) << "damaged copy " << i << std::string(4000, '#');
        RestartEngine(dir.path());
        ASSERT_TRUE(E().prefs().setAsidePath());
        aside.insert(*E().prefs().setAsidePath());
    }
    ASSERT_EQ(aside.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(*std::next(aside.begin(), i), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.rfind("damaged copy ", 0), 0u) << "each copy is intact";
    }
}

// When the file system is at fault (no file can be opened, the disk is full when the store is
// first laid out), nothing is called damaged and nothing is moved: the run says what failed and
// keeps its preferences in memory. Run in a child process, whose limits can be lowered.
TEST_F(PlayerPrefsStoreTest, StoreThatCannotBeOpenedOrCreatedIsLeftAloneAndTheLogSaysWhatFailed) {
    struct Case {
        const char* name;
        int resource;
        const char* expected;
    };
    const Case cases[] = {
        {"no file can be opened", RLIMIT_NOFILE, "cannot open the file"},
        {"no byte can be written at first creation", RLIMIT_FSIZE, "laying out a new store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EXPECT_EXIT(
            {
                signal(SIGXFSZ, SIG_IGN);
                rlimit lim{};
                getrlimit(c.resource, &lim);
                rlimit low = lim;
                if (c.resource == RLIMIT_NOFILE) {
                    const int next = dup(0);  // the lowest free descriptor: none above it may open
                    close(next);
                    low.rlim_cur = static_cast<rlim_t>(next);
                } else {
                    low.rlim_cur = 0;
                }
                // Everything this child touches while its limit is low is reached before it:
                // the undefined-behaviour sanitizer's type checks need a free descriptor the
                // first time they meet a type, so each type is met here once (an error line reaches
                // every sink; this child's lines never reach the parent's guard).
                testing_support::LogCapture* capture = log.get();
                const std::filesystem::path folder = dir.path();
                engine::Debug::LogError("the store is opened next");
                capture->entries.clear();
                setrlimit(c.resource, &low);
                bool ok;
                {
                    PlayerPrefsStore store(folder, kPrefsApplicationId);
                    setrlimit(c.resource, &lim);
                    ok = !store.persistent() && !store.setAsidePath() &&
                         capture->Count(LogType::Error, c.expected) == 1 &&
                         capture->Count(LogType::Error, "kept in memory only") == 1 && !capture->Contains("damaged") &&
                         !capture->Contains("moved");
                }
                std::fprintf(stderr, "%s", capture->Dump().c_str());
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        for (auto& f : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(f.path().filename().string().find("damaged"), std::string::npos) << f.path();
    }
}

// The application id marks the file; it is data, so any text works, and another id's store is
// foreign. Without an id there is no store on disk.
TEST_F(PlayerPrefsStoreTest, ApplicationIdMarksTheFileAndIsStoredAsData) {
    ExpectLog(LogType::Error, "is foreign (");
    ExpectLog(LogType::Error, "no application id is set");
    TempDir dir;
    const std::string id = "o'brien's \"prefs\"); DROP TABLE prefs; --";
    {
        PlayerPrefsStore store(dir.path(), id);
        ASSERT_TRUE(store.persistent()) << log->Dump();
        store.SetInt("Cash", 7);
        ASSERT_TRUE(store.Save());
    }
    {
        PlayerPrefsStore store(dir.path(), id);
        EXPECT_EQ(store.GetInt("Cash"), 7);
        EXPECT_FALSE(store.setAsidePath());
    }
    {
        PlayerPrefsStore other(dir.path(), "another-app-1");
        EXPECT_EQ(other.GetInt("Cash", -1), -1);
        ASSERT_TRUE(other.setAsidePath());
        EXPECT_NE(other.setAsidePath()->string().find(".foreign-"), std::string::npos);
        EXPECT_EQ(log->Count(LogType::Error, "is foreign"), 1) << log->Dump();
    }
    log->entries.clear();
    PlayerPrefsStore none(dir.path(), "");
    EXPECT_FALSE(none.persistent());
    EXPECT_EQ(log->Count(LogType::Error, "no application id"), 1) << log->Dump();
}

// kill -9 at any moment of a flush loses nothing that was flushed: a child flushes in a loop and
// reports each flush that returned; it is killed at random points, and every reopen finds the
// last reported flush (or the one in flight, whole) and no damage.
TEST_F(PlayerPrefsStoreTest, KillDuringFlushesLosesNothingFlushed) {
    TempDir dir;
    std::mt19937 rng(20261223);
    int last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayerPrefsStore store(dir.path(), kPrefsApplicationId);
            if (!store.persistent()) std::_Exit(3);
            for (int n = store.GetInt("n") + 1;; ++n) {
                store.SetInt("n", n);
                store.SetString("copy", std::to_string(n) + std::string(static_cast<std::size_t>(n % 4000), 'x'));
                store.SetFloat("half", static_cast<float>(n) / 2);
                if (!store.Save()) std::_Exit(4);
                if (write(fds[1], &n, sizeof n) != sizeof n) std::_Exit(5);
            }
        }
        close(fds[1]);
        const int waitFor = std::uniform_int_distribution<int>(1, 25)(rng);
        int got = 0, n = 0;
        while (got < waitFor && read(fds[0], &n, sizeof n) == sizeof n) {
            last = n;
            ++got;
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 3000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);

        PlayerPrefsStore store(dir.path(), kPrefsApplicationId);
        ASSERT_TRUE(store.persistent()) << log->Dump();
        ASSERT_FALSE(store.setAsidePath()) << log->Dump();
        const int have = store.GetInt("n");
        EXPECT_TRUE(have == last || have == last + 1) << "last reported flush " << last << ", store holds " << have;
        EXPECT_EQ(store.GetString("copy"),
                  std::to_string(have) + std::string(static_cast<std::size_t>(have % 4000), 'x'));
        EXPECT_FLOAT_EQ(store.GetFloat("half"), static_cast<float>(have) / 2);
        last = have;
    }
    EXPECT_EQ(log->Count(LogType::Error), 0) << log->Dump();
}

}  // namespace

namespace {
// Writes two keys, committing each, and notes what a second reader of the file saw meanwhile.
class TwoKeyWriter final : public MonoBehaviour {
public:
    std::filesystem::path dir;
    bool writeInUpdate = false;
    int seenOnDisk = -1;  // keys a second reader found before the writer returned
    void Write() {
        PlayerPrefs::SetInt("price", -300);
        PlayerPrefs::Commit();
        PlayerPrefs::SetInt("owned", 1);
        PlayerPrefs::Commit();
        PlayerPrefsStore disk(dir, kPrefsApplicationId);
        seenOnDisk = static_cast<int>(disk.HasKey("price")) + static_cast<int>(disk.HasKey("owned"));
    }

protected:
    void Update() override {
        if (!writeInUpdate) return;
        writeInUpdate = false;
        Write();
    }
};
}  // namespace

// A commit inside a frame or an input event waits for its end: the writes of one handler reach
// the file in one transaction. Outside both it is at once.
TEST_F(PlayerPrefsStoreTest, CommitsWaitForTheEndOfTheFrameOrInputEvent) {
    TempDir dir;
    RestartEngine(dir.path());
    auto* writer = GameObject::Create("Writer")->AddComponent<TwoKeyWriter>();
    writer->dir = dir.path();
    auto onDisk = [&] {
        PlayerPrefsStore disk(dir.path(), kPrefsApplicationId);
        return static_cast<int>(disk.HasKey("price")) + static_cast<int>(disk.HasKey("owned"));
    };
    struct Case {
        const char* where;
        std::function<void()> run;
        int seenInside;
    };
    auto* button = GameObject::Create("BuyButton")->AddComponent<Button>();
    button->onClick.AddListener([writer] { writer->Write(); });
    const Case cases[] = {
        {"a frame's update", [&] { writer->writeInUpdate = true, Step(); }, 0},
        {"a click", [&] { ASSERT_TRUE(EventSystem::ClickByName("BuyButton")); }, 0},
        {"neither", [&] { writer->Write(); }, 2},
    };
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        c.run();
        EXPECT_EQ(writer->seenOnDisk, c.seenInside);
        EXPECT_EQ(onDisk(), 2) << "both on disk once it returned";
    }
}

// A data folder this run may not write to: what is saved there is read; every save is refused,
// said once; nothing in the folder is created, changed or moved, a damaged file included. The
// store is opened in a child process that drops its rights (or, for a user without them, in a
// folder made read-only).
TEST_F(PlayerPrefsStoreTest, ReadOnlyFolderIsReadAndNeverWritten) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file" : "a sound file");
        TempDir dir;
        RestartEngine(dir.path());
        PlayerPrefs::SetInt("Cash", 999);
        PlayerPrefs::Save();
        RestartEngine();
        if (damaged) std::ofstream(dir.path() / "prefs.sqlite", std::ios::binary) << std::string(5000, '#');
        auto listing = [&] {
            std::string s;
            for (auto& f : std::filesystem::directory_iterator(dir.path()))
                s += f.path().filename().string() + ":" + std::to_string(f.file_size()) + ":" +
                     std::to_string(f.last_write_time().time_since_epoch().count()) + "\n";
            return s;
        };
        const std::string before = listing();
        if (geteuid() != 0) {
            std::filesystem::permissions(dir.path() / "prefs.sqlite", std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        }
        EXPECT_EXIT(
            {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
                testing_support::LogCapture* capture = log.get();
                capture->entries.clear();
                PlayerPrefsStore store(dir.path(), kPrefsApplicationId);
                bool ok = store.readOnly() && !store.setAsidePath() && capture->Count(LogType::Error, "") == 1;
                if (damaged)
                    ok = ok && capture->Contains("cannot be read") && capture->Contains("left as it is") &&
                         store.GetInt("Cash", 50) == 50;
                else
                    ok = ok && capture->Contains("is read-only; the saved values are read, and saving is refused") &&
                         store.GetInt("Cash", 50) == 999;
                store.SetInt("Cash", 5);
                ok = ok && !store.Save() && store.GetInt("Cash") == 5 && capture->Count(LogType::Error, "") == 1;
                std::fprintf(stderr, "%s", capture->Dump().c_str());
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        EXPECT_EQ(listing(), before);
    }
}
