#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
class ApplicationTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(ApplicationTest, OpensOnlyHttpAndHttpsAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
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
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(log->Count(LogType::Error, "only http and https"), static_cast<int>(cases.size() - expected.size()));
}

TEST_F(ApplicationTest, HeadlessDefaultRecordsAndLogs) {
    EXPECT_TRUE(Application::OpenURL("https://example.org"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(log->Contains("recorded, not opened"));
}

TEST_F(ApplicationTest, QuitAsksTheEngine) {
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ApplicationTest, DeviceModelIsSettableAndFreshPerRun) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    SystemInfo::SetSystemMemorySize(3072);
    SystemInfo::SetSystemMemorySize(-1);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 3072);
    EXPECT_EQ(log->Count(LogType::Error, "negative memory size"), 1);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    RestartEngine();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 8192);
}

TEST_F(ApplicationTest, QualityLevelOutsideTheListIsRefused) {
    EXPECT_EQ(QualitySettings::names().size(), 4u);
    QualitySettings::SetQualityLevel(3);
    QualitySettings::SetQualityLevel(4);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(log->Count(LogType::Error, "no quality level"), 2);
}
