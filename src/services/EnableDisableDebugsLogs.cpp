/*
 * Sets the platform logger's filter and stack traces from the scene setting, once, when the
 * component awakes. Changing enableGameDebugLogs later alters what EnableDebugLogs() returns but
 * leaves the logger as it is.
 */
#include "services/EnableDisableDebugsLogs.h"

#include "platform/core/Debug.h"

using namespace engine;

StaticHandle<EnableDisableDebugsLogs> EnableDisableDebugsLogs::_instance;

EnableDisableDebugsLogs* EnableDisableDebugsLogs::Instance() {
    return _instance.GetOrCreate("EnableDisableDebugsLogs");
}

void EnableDisableDebugsLogs::Awake() {
    _instance.Register(this);
    Logger& log = GetLogger();
    if (enableGameDebugLogs) {
        for (LogType t : {LogType::Log, LogType::Warning, LogType::Error})
            log.SetStackTraceLogType(t, StackTraceLogType::ScriptOnly);
        log.SetFilterLogType(LogType::Log);
    } else {
        // The stack trace setting for errors is left alone, since errors still pass the filter.
        log.SetStackTraceLogType(LogType::Log, StackTraceLogType::None);
        log.SetStackTraceLogType(LogType::Warning, StackTraceLogType::None);
        log.SetFilterLogType(LogType::Error);
    }
}

void EnableDisableDebugsLogs::OnDestroy() { _instance.Unregister(this); }
