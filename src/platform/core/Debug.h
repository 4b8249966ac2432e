// The platform log: plain, warning, error and exception lines, a filter by kind, a stack-trace
// setting per kind, and sinks (console, JSON-lines trace, test captures).
//
// Threads: sinks run on the main thread only (the running engine's). A line written on another
// thread (a service worker, a network callback) is queued and delivered, filtered and stamped
// with the engine's times, on the main thread: at the start of the next frame, or before the
// main thread's own next line, whichever comes first. Without a running engine every thread
// writes straight through.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// Ordered as the filter compares them: a line passes when its kind is at or below the filter.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
enum class StackTraceLogType { None, ScriptOnly, Full };

const char* ToString(LogType t);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string stackTrace;  // empty unless the kind's stack-trace setting asks for one
    double gameTime = 0;     // seconds of game time when written
    double realTime = 0;     // seconds of real time since start
    long frame = 0;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& e) = 0;
};

// Writes "[warning] text" lines to standard error.
class ConsoleLogSink final : public LogSink {
public:
    void Write(const LogEntry& e) override;
};

class Logger {
public:
    Logger();
    // Exceptions always pass; other kinds pass when at or below filterLogType.
    LogType filterLogType() const { return filter_; }
    void SetFilterLogType(LogType t) { filter_ = t; }
    bool logEnabled() const { return enabled_; }
    void SetLogEnabled(bool v) { enabled_ = v; }
    bool IsLogTypeAllowed(LogType t) const;

    StackTraceLogType GetStackTraceLogType(LogType t) const { return stack_[static_cast<int>(t)]; }
    void SetStackTraceLogType(LogType t, StackTraceLogType s) { stack_[static_cast<int>(t)] = s; }

    void Write(LogType t, std::string_view message);
    void AddSink(std::shared_ptr<LogSink> s);
    void RemoveSink(const std::shared_ptr<LogSink>& s);
    // Restores defaults: everything passes, no stack traces, sinks kept.
    void ResetSettings();

    // The thread whose lines go straight to the sinks (the engine sets it); default id: any.
    void SetMainThread(std::thread::id id) { mainThread_ = id; }
    // Main thread: hands the lines queued by other threads to the sinks, oldest first.
    void DeliverQueued();

private:
    void WriteNow(LogType t, std::string_view message);
    std::atomic<std::thread::id> mainThread_{};
    std::mutex queueMutex_;
    std::vector<std::pair<LogType, std::string>> queued_;  // written on other threads
    LogType filter_ = LogType::Log;
    bool enabled_ = true;
    StackTraceLogType stack_[5] = {};
    std::vector<std::shared_ptr<LogSink>> sinks_;
    bool writing_ = false;
};

// The process-wide platform log.
Logger& GetLogger();

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogException(const std::exception& e);
void LogException(std::exception_ptr e);
}  // namespace Debug

}  // namespace engine
