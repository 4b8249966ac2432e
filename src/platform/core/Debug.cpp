/*
 * Turns log calls into entries for the registered sinks. The Debug functions all go through one
 * shared Logger, whose Write either queues the line or empties the queue and then delivers its
 * own. Filtering, stack capture and time stamps happen at delivery, so a queued line follows the
 * settings in force then. The mutex covers the queue alone.
 */
#include "platform/core/Debug.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Time.h"

namespace engine {

const char* ToString(LogType t) {
    switch (t) {
        case LogType::Error:
            return "error";
        case LogType::Assert:
            return "assert";
        case LogType::Warning:
            return "warning";
        case LogType::Log:
            return "log";
        case LogType::Exception:
            return "exception";
    }
    return "log";
}

void ConsoleLogSink::Write(const LogEntry& e) {
    std::fprintf(stderr, "[%s] %s\n", ToString(e.type), e.message.c_str());
    if (!e.stackTrace.empty()) std::fprintf(stderr, "%s", e.stackTrace.c_str());
}

Logger::Logger() { ResetSettings(); }

void Logger::ResetSettings() {
    filter_ = LogType::Log;
    enabled_ = true;
    for (auto& s : stack_) s = StackTraceLogType::None;
}

bool Logger::IsLogTypeAllowed(LogType t) const {
    // Checked first, so switching the log off silences exceptions too.
    if (!enabled_) return false;
    // Exception has the highest number, 4, so the comparison below would drop it under a lower
    // filter. With the filter at Warning (2), Error (0) and Assert (1) pass and Log (3) does not.
    if (t == LogType::Exception) return true;
    if (filter_ == LogType::Exception) return true;
    return static_cast<int>(t) <= static_cast<int>(filter_);
}

namespace {
std::string CaptureStack(StackTraceLogType mode) {
    if (mode == StackTraceLogType::None) return {};
    void* frames[32];
    int n = backtrace(frames, 32);
    char** syms = backtrace_symbols(frames, n);
    std::string out;
    // Skip the logger's own frames.
    for (int i = 3; i < n && syms; ++i) {
        std::string line = syms[i];
        // Script-only traces leave out the C and C++ runtime below the game's code.
        if (mode == StackTraceLogType::ScriptOnly &&
            (line.find("libc.so") != std::string::npos || line.find("libstdc++") != std::string::npos))
            continue;
        out += "  at ";
        out += line;
        out += '\n';
    }
    // The strings share one allocation with the array, so a single free releases them, after the
    // loop has copied them. On failure the pointer is null, which skips the loop and is harmless
    // here.
    std::free(syms);
    return out;
}
}  // namespace

void Logger::Write(LogType t, std::string_view message) {
    const std::thread::id main = mainThread_.load(std::memory_order_relaxed);
    if (main != std::thread::id{} && std::this_thread::get_id() != main) {
        // The sinks and the engine's clock belong to the main thread: the line waits for it.
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Copied, because the caller's buffer may be gone by the time the line is delivered.
        queued_.emplace_back(t, std::string(message));
        return;
    }
    DeliverQueued();
    WriteNow(t, message);
}

void Logger::DeliverQueued() {
    std::vector<std::pair<LogType, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queued_.empty()) return;
        // Taken out under the lock but written after its release: a sink that logs comes back here
        // through Write, and locking the mutex twice on one thread would deadlock.
        lines.swap(queued_);
    }
    for (auto& line : lines) WriteNow(line.first, line.second);
}

void Logger::WriteNow(LogType t, std::string_view message) {
    if (!IsLogTypeAllowed(t)) return;
    if (writing_) return;  // a sink that logs must not recurse
    writing_ = true;
    LogEntry e;
    e.type = t;
    e.message = std::string(message);
    // The kind's number is the index into stack_, so a new LogType needs a larger array.
    e.stackTrace = CaptureStack(stack_[static_cast<int>(t)]);
    e.gameTime = Time::time();
    e.realTime = Time::realtimeSinceStartup();
    e.frame = Time::frameCount();
    for (auto& s : sinks_) s->Write(e);
    writing_ = false;
}

void Logger::AddSink(std::shared_ptr<LogSink> s) { sinks_.push_back(std::move(s)); }

void Logger::RemoveSink(const std::shared_ptr<LogSink>& s) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), s), sinks_.end());
}

Logger& GetLogger() {
    static Logger logger;
    return logger;
}

namespace Debug {
void Log(std::string_view m) { GetLogger().Write(LogType::Log, m); }
void LogWarning(std::string_view m) { GetLogger().Write(LogType::Warning, m); }
void LogError(std::string_view m) { GetLogger().Write(LogType::Error, m); }
void LogException(const std::exception& e) { GetLogger().Write(LogType::Exception, e.what()); }
void LogException(std::exception_ptr p) {
    try {
        // A null pointer throws nothing, so no line is written. Rethrowing recovers the
        // exception's type, and with it the message.
        if (p) std::rethrow_exception(p);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        GetLogger().Write(LogType::Exception, "unknown exception");
    }
}
}  // namespace Debug

}  // namespace engine
