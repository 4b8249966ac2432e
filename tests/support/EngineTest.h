// The fixture of the engine's tests: a fresh engine on a manual clock, preferences in memory
// unless a data folder is given, and every log line captured for assertions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace testing_support {

class LogCapture final : public engine::LogSink {
public:
    void Write(const engine::LogEntry& e) override { entries.push_back(e); }
    // Lines of this kind whose text contains `part`.
    int Count(engine::LogType type, const std::string& part = "") const;
    bool Contains(const std::string& part) const;
    std::string Dump() const;
    std::vector<engine::LogEntry> entries;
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

    // Restarts the engine (a new process, as far as the game can tell), keeping the data folder.
    void RestartEngine(const std::filesystem::path& dataDir = {});
    engine::Engine& E() { return *engine_; }
    engine::ManualClock& clock() { return *engine_->manualClock(); }
    void Step(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Advance(double seconds, double dt = 1.0 / 60.0) { engine_->Advance(seconds, dt); }

    std::shared_ptr<LogCapture> log = std::make_shared<LogCapture>();

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
