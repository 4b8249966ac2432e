// The debug-log switch and what it does to the platform log.
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "services/EnableDisableDebugsLogs.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Checks how the debug-log switch filters the platform log. One path has no switch in the scene,
// so the first use makes a host object with the flag off; the other puts a switch there with the
// flag on. Each test reads the outcome from the captured log, and two also read the logger's stack
// trace settings.
class EnableDisableDebugsLogsTest : public EngineTest {};

TEST_F(EnableDisableDebugsLogsTest, FirstReadWithoutSwitchCreatesHostAndIsOff) {
    EXPECT_EQ(GameObject::Find("EnableDisableDebugsLogs"), nullptr);
    EXPECT_FALSE(EnableDisableDebugsLogs::EnableDebugLogs());
    EXPECT_NE(GameObject::Find("EnableDisableDebugsLogs"), nullptr);
}

TEST_F(EnableDisableDebugsLogsTest, FlagOffLetsOnlyErrorsAndExceptionsThrough) {
    ExpectLog(LogType::Error, "an error");
    ExpectLog(LogType::Exception, "an exception");
    // No switch exists yet, so this call brings one up with the flag off. It has to come before
    // the four messages, since they are there to meet its filter.
    EnableDisableDebugsLogs::Instance();
    Debug::Log("plain message");
    Debug::LogWarning("a warning");
    Debug::LogError("an error");
    Debug::LogException(std::runtime_error("an exception"));
    EXPECT_FALSE(log->Contains("plain message"));
    EXPECT_FALSE(log->Contains("a warning"));
    EXPECT_TRUE(log->Contains("an error"));
    EXPECT_TRUE(log->Contains("an exception"));
    EXPECT_EQ(GetLogger().GetStackTraceLogType(LogType::Log), StackTraceLogType::None);
}

TEST_F(EnableDisableDebugsLogsTest, FlagOnFromSceneKeepsEverythingWithScriptStackTraces) {
    {
        ConstructionScope scope;
        GameObject::Create("switch")->AddComponent<EnableDisableDebugsLogs>()->enableGameDebugLogs = true;
    }
    // The scope has closed with the flag already true, so this read finds the scene's switch
    // instead of creating a host that is off.
    EXPECT_TRUE(EnableDisableDebugsLogs::EnableDebugLogs());
    Debug::Log("plain message");
    EXPECT_TRUE(log->Contains("plain message"));
    for (LogType t : {LogType::Log, LogType::Warning, LogType::Error})
        EXPECT_EQ(GetLogger().GetStackTraceLogType(t), StackTraceLogType::ScriptOnly);
    EXPECT_FALSE(log->entries.back().stackTrace.empty());
}

}  // namespace
