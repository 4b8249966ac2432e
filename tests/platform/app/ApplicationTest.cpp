/*
 * Drives the application layer through its static calls and checks what a game can observe: pause
 * and focus notices, local time, opened addresses, quit requests, device values and quality
 * levels. The values set through these calls are shared by the whole run, and restarting the
 * engine brings the device values back to their defaults. Addresses go to a replaceable opener, so
 * the tests can collect them, leave them to the headless record, or send them through the real
 * launch path to a script.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/LocalTime.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
class ApplicationTest : public testing_support::EngineTest {};

// Writes every application notice it hears, components and systems alike, into one list.
std::vector<std::string>* g_heard = nullptr;
class NoticeListener final : public MonoBehaviour {
protected:
    // Writes through g_heard without a null check, so a test has to install a list before it
    // causes any notice.
    void OnApplicationPause(bool paused) override { g_heard->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { g_heard->push_back(focused ? "focus" : "blur"); }
};
// Overrides the pause notice only, so the expected list holds no focus entries for the system.
class NoticeSystem final : public EngineSystem {
public:
    void OnApplicationPause(bool paused) override { g_heard->push_back(paused ? "system pause" : "system resume"); }
};
}  // namespace

TEST_F(ApplicationTest, GoingToTheBackgroundAndBackSendsTheNoticesInAPhonesOrder) {
    std::vector<std::string> heard;
    // The list is a local of this test, and the pointer is cleared at the end so that later
    // notices cannot reach a dead vector.
    g_heard = &heard;
    GameObject::Create("Listener")->AddComponent<NoticeListener>();
    E().GetOrAddSystem<NoticeSystem>();
    E().SetApplicationBackground(true);
    EXPECT_TRUE(E().applicationPaused());
    E().SetApplicationBackground(true);  // already there: nothing more
    E().SetApplicationBackground(false);
    // Focus is the outer pair: it is lost before the pause and comes back after the resume. Within
    // each pause notice, components hear it before systems do.
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "system pause", "resume", "system resume", "focus"}));
    g_heard = nullptr;
}

TEST_F(ApplicationTest, TheDevicesLocalTimeFollowsTheManualClockUntilASourceIsSet) {
    EXPECT_DOUBLE_EQ(LocalTime::Now(), LocalTime::kManualStart);
    Advance(2);
    EXPECT_NEAR(LocalTime::Now(), LocalTime::kManualStart + 2, 1e-6);
    LocalTime::SetSource([] { return 42.0; });
    EXPECT_DOUBLE_EQ(LocalTime::Now(), 42.0);
    // An empty function removes the source. The manual clock kept its place meanwhile, so the
    // result is again two seconds after the start.
    LocalTime::SetSource({});
    EXPECT_NEAR(LocalTime::Now(), LocalTime::kManualStart + 2, 1e-6);
}

TEST_F(ApplicationTest, OpensOnlyHttpAndHttpsAddresses) {
    ExpectLog(LogType::Error, "only http and https addresses are opened");
    struct Case {
        std::string url;
        bool accepted;
    };
    // An accepted address starts with http or https in either letter case, followed by "://" and a
    // non-empty host, with no blank or line break anywhere. The match is made at the very start,
    // so a leading dash is refused.
    const std::vector<Case> cases = {
        {"https://example.org/app?id=1", true},
        {"HTTP://Example.org", true},
        {"http://localhost:8080/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https:example.org", false},
        {"https://", false},
        {"https://a.org/ x", false},
        {"https://a.org/\n--help", false},
        {"-https://a.org", false},
        {"", false},
    };
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
        if (c.accepted) expected.push_back(c.url);
    }
    // Comparing whole lists shows that accepted addresses arrive in order and unchanged, capitals
    // included, and that refused ones never reach the opener.
    EXPECT_EQ(opened, expected);
    // Each refusal logs exactly one error: 12 cases less 3 accepted leave 9.
    EXPECT_EQ(log->Count(LogType::Error, "only http and https"), static_cast<int>(cases.size() - expected.size()));
}

TEST_F(ApplicationTest, HeadlessDefaultRecordsAndLogs) {
    // No opener has been set here, so the address is accepted and kept in a list without starting
    // anything.
    EXPECT_TRUE(Application::OpenURL("https://example.org"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(log->Contains("recorded, not opened"));
}

TEST_F(ApplicationTest, QuitAsksTheEngine) {
    EXPECT_FALSE(Application::quitRequested());
    // Quit only raises a request that can be read back; the process carries on.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ApplicationTest, DeviceModelIsSettableAndFreshPerRun) {
    ExpectLog(LogType::Error, "negative memory size");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    SystemInfo::SetSystemMemorySize(3072);
    // A negative size is refused with an error and leaves the earlier 3072 in place.
    SystemInfo::SetSystemMemorySize(-1);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Network::IsReachable());  // one device state, whichever side asks
    EXPECT_EQ(SystemInfo::systemMemorySize(), 3072);
    EXPECT_EQ(log->Count(LogType::Error, "negative memory size"), 1);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    RestartEngine();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 8192);
}

TEST_F(ApplicationTest, QualityLevelOutsideTheListIsRefused) {
    ExpectLog(LogType::Error, "no quality level");
    EXPECT_EQ(QualitySettings::names().size(), 4u);
    QualitySettings::SetQualityLevel(3);
    // With four levels the valid indices are 0 to 3. Both 4 and -1 are refused and not clamped, so
    // the level set before them stays.
    QualitySettings::SetQualityLevel(4);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(log->Count(LogType::Error, "no quality level"), 2);
}

// The browser is started without a shell: a stand-in "xdg-open" on PATH receives the address as
// one argument, byte for byte, shell characters and all.
TEST_F(ApplicationTest, SystemBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    testing_support::TempDir dir;
    auto out = dir.path() / "args.txt";
    auto fake = dir.path() / "xdg-open";
    {
        std::ofstream f(fake);
        // The script writes the argument count and the first argument to a temporary name and then
        // renames it. The file the test waits for therefore appears complete, never half written.
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir.path() / "args.tmp").string() << "\"\nmv \""
          << (dir.path() / "args.tmp").string() << "\" \"" << out.string() << "\"\n";
    }
    // The script needs its execute permission, or the search through PATH would not run it.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
    // A shell would act on the $( ), the semicolon, the ampersand and the quotes, so the address
    // survives unchanged only if no shell reads it.
    const std::string url = "https://example.org/?q=$(touch%20pwned);echo&x='1'";
    Application::UseSystemBrowser();
    EXPECT_TRUE(Application::OpenURL(url));
    setenv("PATH", oldPath.c_str(), 1);
    // The helper runs on its own; give it a generous while to write its file.
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 1000 rounds of 10 ms, about 10 s. If the file never came, both
    // strings stay empty and the checks below fail.
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}
