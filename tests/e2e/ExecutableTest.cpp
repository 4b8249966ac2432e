// The game executable from outside: stop signals end a run the way quitting does, one running
// game owns a data folder, and what a run leaves on the console and in its trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/AdInspector.h"
#include "e2e/GameProcess.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "support/EngineTest.h"
#include "support/MisbehavingServer.h"

using e2e_support::GameProcess;
using e2e_support::ReadAll;
using e2e_support::WaitFor;
using testing_support::TempDir;

namespace {

bool FolderLocked(const std::filesystem::path& dir) {
    int fd = open((dir / ".lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);  // releases the lock if this probe took it
    return held;
}

// The attribution result is saved when it arrives and flushed only at pause or quit: a signal
// after it must still leave it in the store.
TEST(ExecutableTest, StopSignalsQuitAndFlushPreferences) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        const auto data = dir.path() / "data", trace = dir.path() / "trace.jsonl";
        GameProcess game(dir.path(), "game", {"--headless", "--frames", "0", "--data-dir", data, "--trace", trace});
        ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).find(R"("call":"attribution")") != std::string::npos; }))
            << game.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        game.Signal(sig);
        EXPECT_EQ(game.Wait(), 128 + sig) << game.err();
        EXPECT_NE(game.err().find(std::string("Stopped by SIG")), std::string::npos) << game.err();
        EXPECT_NE(game.out().find("Headless run ended"), std::string::npos) << game.out();
        engine::PlayerPrefsStore store(data, testing_support::kPrefsApplicationId);
        EXPECT_TRUE(store.HasKey("GlobalConstant.UserTypeString")) << "the quit flushed";
    }
}

TEST(ExecutableTest, SecondCopyOnOneDataFolderIsRefusedAndTouchesNothing) {
    TempDir dir;
    const auto data = dir.path() / "data";
    GameProcess first(dir.path(), "first", {"--headless", "--frames", "0", "--data-dir", data});
    ASSERT_TRUE(WaitFor([&] { return FolderLocked(data); })) << first.err();
    {
        const auto trace = dir.path() / "second.jsonl";
        std::ofstream(trace) << "the first copy's trace\n";
        GameProcess second(dir.path(), "second", {"--headless", "--frames", "5", "--data-dir", data, "--trace", trace});
        EXPECT_EQ(second.Wait(), 2);
        const std::string err = second.err();
        EXPECT_NE(err.find("another running copy of the game uses the data folder " + data.string()), std::string::npos)
            << err;
        EXPECT_NE(err.find("--data-dir"), std::string::npos) << err;
        EXPECT_EQ(ReadAll(trace), "the first copy's trace\n");
    }
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 128 + SIGTERM) << first.err();
    GameProcess again(dir.path(), "again", {"--headless", "--frames", "5", "--data-dir", data});
    EXPECT_EQ(again.Wait(), 0) << again.err();
}

// What a newcomer sees for a mistyped command: the error, one line pointing at --help, status 2,
// and the run ends before the game starts.
TEST(ExecutableTest, CommandLineMistakesSayWhatIsWrongAndEndWithStatusTwo) {
    TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(dir.path() / "empty-config");
    const std::string help = "Run 'mischief --help' for the options.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the whole of standard error
    };
    const Case cases[] = {
        {{"--data-dir", "--headless"}, "mischief: --data-dir needs a value, not the option '--headless'\n" + help},
        {{"--headless", "--screenshot", "x.png"},
         "mischief: --screenshot acts only in the windowed game, not with --headless\n" + help},
        {{"--headless", "--frames", "-3"},
         "mischief: --frames takes a whole number of frames from 0 to 10000000, not '-3'\n" + help},
        {{"--headless", "--data-dir", data, "--scene", "Attic"},
         "mischief: --scene: there is no scene 'Attic'; the scenes are: _splash, _main_menu, GamePlay\n"},
        {{"--headless", "--data-dir", data, "--config", dir.path() / "nowhere"},
         "mischief: --config: there is no folder " + (dir.path() / "nowhere").string() + "\n"},
        {{"--headless", "--data-dir", data, "--config", dir.path() / "empty-config"},
         "mischief: --config: the folder " + (dir.path() / "empty-config").string() + " has no build_settings.json\n"},
        // Misspelt, the format reads as a unit id until the build settings say there is none.
        {{"--headless", "--data-dir", data, "--fault", "admob.intersitial.noFill=true"},
         "mischief: --fault: 'admob.intersitial.noFill=true': 'intersitial' is not a full-screen format "
         "(interstitial, rewarded, rewardedInterstitial, appOpen), a unit's name or a unit id of admob\n" +
             help},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        GameProcess game(dir.path(), "case" + std::to_string(n++), c.args);
        EXPECT_EQ(game.Wait(), 2);
        EXPECT_EQ(game.err(), c.err);
        EXPECT_EQ(game.out(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "--headless"));
    GameProcess help_run(dir.path(), "help", {"--help"});
    EXPECT_EQ(help_run.Wait(), 0);
    EXPECT_NE(help_run.out().find("Controls: W A S D"), std::string::npos) << help_run.out();
}

// The summary line is printed whatever the console shows; a trace holds one run only.
TEST(ExecutableTest, SummaryIsAlwaysPrintedAndTraceStartsAfresh) {
    TempDir dir;
    const auto trace = dir.path() / "trace.jsonl";
    std::ofstream(trace) << "{\"kind\":\"from an earlier run\"}\n";
    GameProcess game(dir.path(), "game",
                     {"--headless", "--frames", "3", "--verbose", "--data-dir", dir.path() / "data", "--trace", trace});
    EXPECT_EQ(game.Wait(), 0) << game.err();
    EXPECT_NE(game.out().find("Headless run ended after 3 frames"), std::string::npos) << game.out();
    const std::string t = ReadAll(trace);
    EXPECT_EQ(t.find("from an earlier run"), std::string::npos);
    EXPECT_NE(t.find("\"frame\""), std::string::npos) << t;
}

// A run started again from its ad inspector dump prints the same dump and says when it differs.
TEST(ExecutableTest, AnInspectorDumpStartsItsRunAgain) {
    TempDir dir;
    const auto dump = dir.path() / "inspect.json";
    const std::string scenario =
        std::string(MISCHIEF_SOURCE_DIR) + "/tests/e2e/inspector/reward_twice_before_consent.json";
    GameProcess first(dir.path(), "first",
                      {"--scenario", scenario, "--data-dir", dir.path() / "a", "--fault", "max.closeEarly=false",
                       "--force-chain", "rewarded=maxRewarded,admobRewarded", "--inspect", dump});
    ASSERT_EQ(first.Wait(), 0) << first.err();
    const nlohmann::json written = nlohmann::json::parse(ReadAll(dump));
    EXPECT_EQ(written["run"]["faults"], nlohmann::json::array({"max.closeEarly=false"}));
    EXPECT_EQ(written["run"]["forcedChains"], nlohmann::json::array({"rewarded=maxRewarded,admobRewarded"}));
    EXPECT_EQ(written["settings"]["forcedChains"]["rewarded"], nlohmann::json::array({"maxRewarded", "admobRewarded"}));

    GameProcess again(dir.path(), "again", {"--inspect-replay", dump, "--data-dir", dir.path() / "b"});
    EXPECT_EQ(again.Wait(), 0) << again.err();
    const std::string out = again.out();
    ASSERT_NE(out.find('{'), std::string::npos) << out;
    EXPECT_EQ(nlohmann::json::parse(out.substr(out.find('{'))), written);

    // Another fault from the start: the run is not the one the file holds.
    std::string text = ReadAll(dump);
    const std::string was = "max.closeEarly=false";
    text.replace(text.find(was), was.size(), "max.closeEarly=true");
    std::ofstream(dir.path() / "changed.json") << text;
    GameProcess changed(dir.path(), "changed",
                        {"--inspect-replay", dir.path() / "changed.json", "--data-dir", dir.path() / "c"});
    EXPECT_EQ(changed.Wait(), 1);
    EXPECT_NE(changed.err().find("this run's dump differs from"), std::string::npos) << changed.err();

    std::ofstream(dir.path() / "bad.json") << "{\"version\": 7}";
    GameProcess bad(dir.path(), "bad", {"--inspect-replay", dir.path() / "bad.json"});
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_NE(bad.err().find("not an ad inspector dump of version " + std::to_string(app::kAdInspectorDumpVersion)),
              std::string::npos)
        << bad.err();
}

// Two minutes of the real game with its shipped settings (ads on: the networks start, load and
// report): the services refuse none of its analytics events, and the summary says so.
TEST(ExecutableTest, TheGamesOwnEventsAreNeverRefused) {
    TempDir dir;
    const auto data = dir.path() / "data";
    GameProcess game(dir.path(), "game", {"--headless", "--frames", "7200", "--data-dir", data});
    EXPECT_EQ(game.Wait(), 0) << game.err();
    EXPECT_NE(game.out().find("Headless run ended after 7200 frames"), std::string::npos) << game.out();
    EXPECT_NE(game.out().find("; 0 analytics events refused"), std::string::npos) << game.out();
    const std::string events = ReadAll(data / "analytics.jsonl");
    EXPECT_NE(events.find(R"("service":"firebase")"), std::string::npos) << events;
    EXPECT_EQ(events.find(R"("refused")"), std::string::npos) << events;
}

// A stop signal while the game waits for a remote-values fetch that the server never answers
// ends the run within a second, not at the fetch's time-out (30 s here). The server is on
// 127.0.0.2, an address the game does not serve itself, so the game really fetches from it.
TEST(ExecutableTest, AStopWhileAFetchWaitsEndsTheRunWithinASecond) {
    testing_support::MisbehavingServer server(testing_support::MisbehavingServer::Behaviour::Silent, "127.0.0.2");
    TempDir dir;
    const auto config = dir.path() / "config";
    std::filesystem::copy(std::filesystem::path(MISCHIEF_SOURCE_DIR) / "config", config);
    std::string build = ReadAll(config / "build_settings.json");
    const std::string endpoint = "http://127.0.0.1:8087/remote-config";
    const std::string timeout = "\"remoteConfigTimeoutSeconds\": 10";
    ASSERT_NE(build.find(endpoint), std::string::npos);
    ASSERT_NE(build.find(timeout), std::string::npos);
    build.replace(build.find(endpoint), endpoint.size(), server.url());
    build.replace(build.find(timeout), timeout.size(), "\"remoteConfigTimeoutSeconds\": 30");
    std::ofstream(config / "build_settings.json") << build;

    GameProcess game(dir.path(), "game", {"--headless", "--frames", "0", "--data-dir", dir.path() / "data"}, config);
    ASSERT_TRUE(WaitFor([&] { return server.connections() == 1; })) << game.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the frame is waiting for the answer
    const auto stop = std::chrono::steady_clock::now();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 128 + SIGTERM) << game.err();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
    EXPECT_LT(seconds, 3.0) << "the run waited for the fetch's time-out";
}

}  // namespace
