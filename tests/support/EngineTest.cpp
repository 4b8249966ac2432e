#include "support/EngineTest.h"

#include <random>
#include <sstream>

namespace testing_support {

int LogCapture::Count(engine::LogType type, const std::string& part) const {
    int n = 0;
    for (auto& e : entries)
        if (e.type == type && e.message.find(part) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(const std::string& part) const {
    for (auto& e : entries)
        if (e.message.find(part) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Dump() const {
    std::ostringstream o;
    for (auto& e : entries) o << "[" << engine::ToString(e.type) << "] " << e.message << "\n";
    return o.str();
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("mischief-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
    engine::GetLogger().ResetSettings();
    engine::GetLogger().AddSink(log);
    engine_ = std::make_unique<engine::Engine>();
}

EngineTest::~EngineTest() {
    engine_.reset();
    engine::GetLogger().RemoveSink(log);
    engine::GetLogger().ResetSettings();
}

void EngineTest::RestartEngine(const std::filesystem::path& dataDir) {
    engine_.reset();
    engine::EngineSettings s;
    s.dataDir = dataDir;
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), s);
}

}  // namespace testing_support
