// The fixture of the engine's tests: a fresh engine on a manual clock, preferences in memory
// unless a data folder is given, every log line captured for assertions, and a guard that fails
// the test on any error, assertion or exception line the test did not declare with ExpectLog.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace testing_support {

// The preference store's application id the game gives, so test stores are the game's stores.
inline constexpr const char* kPrefsApplicationId = "mischief-prefs-1";

class LogCapture final : public engine::LogSink {
public:
    void Write(const engine::LogEntry& e) override { entries.push_back(e); }
    // Lines of this kind whose text contains `part`.
    int Count(engine::LogType type, const std::string& part = "") const;
    bool Contains(const std::string& part) const;
    std::string Dump() const;
    std::vector<engine::LogEntry> entries;
};

// Keeps every error, assertion and exception line apart from the capture (which tests may clear)
// and the declarations of the lines a test provokes on purpose.
class LogGuard final : public engine::LogSink {
public:
    // The kinds a test must declare: errors, assertions and exceptions. Warnings never fail a test.
    static bool Guarded(engine::LogType type);

    void Write(const engine::LogEntry& e) override;
    // Lines of this kind whose text contains `part` are expected, and at least one must appear.
    void Expect(engine::LogType type, std::string part);
    // Guarded lines written since the last call that no declaration covers, one "[kind] text" a
    // line; empty when there are none.
    std::string TakeUnexpected();
    // Declarations no line has met yet, one a line; empty when every one was met.
    std::string Unmet() const;

private:
    struct Expectation {
        engine::LogType type;
        std::string part;
        bool Covers(const engine::LogEntry& e) const;
    };
    mutable std::mutex mutex_;  // a sink is written from whichever thread logs
    std::vector<engine::LogEntry> lines_;
    std::vector<Expectation> expected_;
    std::size_t checked_ = 0;  // lines_ before this index were already reported or accepted
};

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    // Fails the test on the guarded lines it did not declare and on declarations never met.
    void TearDown() override;

    // Declares that the test provokes lines of this kind (an error, an assertion or an exception)
    // whose text contains `part`: any number of them, at least one. Declare before the action.
    void ExpectLog(engine::LogType type, std::string part);

    // Restarts the engine (a new process, as far as the game can tell), keeping the data folder.
    void RestartEngine(const std::filesystem::path& dataDir = {});
    engine::Engine& E() { return *engine_; }
    engine::ManualClock& clock() { return *engine_->manualClock(); }
    void Step(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Advance(double seconds, double dt = 1.0 / 60.0) { engine_->Advance(seconds, dt); }

    std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();

private:
    std::shared_ptr<LogGuard> guard_ = std::make_shared<LogGuard>();
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
