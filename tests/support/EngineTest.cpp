/*
 * Ties the log to the outcome of a test. The fixture registers two sinks before it builds the
 * engine: a capture the test can read and clear, and a guard that stores error, assertion and
 * exception lines on its own. TearDown first flushes queued lines, then reports undeclared ones,
 * then declarations that nothing met. The destructor asks the guard once more, after the engine is
 * gone, so shutdown lines count too.
 */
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

bool LogGuard::Guarded(engine::LogType type) {
    return type == engine::LogType::Error || type == engine::LogType::Assert || type == engine::LogType::Exception;
}

void LogGuard::Write(const engine::LogEntry& e) {
    // Dropping other kinds here keeps plain lines and warnings out of both TakeUnexpected and
    // Unmet.
    if (!Guarded(e.type)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(e);
}

void LogGuard::Expect(engine::LogType type, std::string part) {
    std::lock_guard<std::mutex> lock(mutex_);
    expected_.push_back({type, std::move(part)});
}

bool LogGuard::Expectation::Covers(const engine::LogEntry& e) const {
    // An empty part is found at position 0 of any text, so such a declaration covers every line of
    // its type.
    return e.type == type && e.message.find(part) != std::string::npos;
}

std::string LogGuard::TakeUnexpected() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ostringstream o;
    // checked_ survives between calls, so no line is reported twice: if TearDown has gone through
    // 3 lines and shutdown adds a fourth, the destructor's call looks at index 3 only.
    for (; checked_ < lines_.size(); ++checked_) {
        const engine::LogEntry& e = lines_[checked_];
        bool declared = false;
        for (auto& x : expected_) declared = declared || x.Covers(e);
        if (!declared) o << "[" << engine::ToString(e.type) << "] " << e.message << "\n";
    }
    return o.str();
}

std::string LogGuard::Unmet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ostringstream o;
    for (auto& x : expected_) {
        bool met = false;
        // Searches from the first line rather than from checked_, which TearDown's TakeUnexpected
        // has already moved to the end. One line may meet several declarations.
        for (auto& e : lines_) met = met || x.Covers(e);
        if (!met) o << "[" << engine::ToString(x.type) << "] \"" << x.part << "\"\n";
    }
    return o.str();
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("mischief-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor,
    // which would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
    engine::GetLogger().ResetSettings();
    engine::GetLogger().AddSink(log);
    engine::GetLogger().AddSink(guard_);
    engine_ = std::make_unique<engine::Engine>();
}

namespace {
void ReportUnexpected(const std::string& lines, const char* when) {
    if (!lines.empty())
        ADD_FAILURE() << "unexpected log lines " << when << " (declare the ones the test provokes with ExpectLog):\n"
                      << lines;
}
}  // namespace

EngineTest::~EngineTest() {
    // The engine must go while both sinks are still attached, or the guard would miss what it logs
    // on shutdown.
    engine_.reset();
    engine::GetLogger().RemoveSink(log);
    engine::GetLogger().RemoveSink(guard_);
    engine::GetLogger().ResetSettings();
    // Lines of the shutdown (the fixture's members and the engine going away), or every line when
    // a fixture's own TearDown did not reach ours.
    ReportUnexpected(guard_->TakeUnexpected(), "while the fixture was destroyed");
}

void EngineTest::TearDown() {
    // Lines that worker threads logged after the test's last frame count as the test's own.
    engine::GetLogger().DeliverQueued();
    ReportUnexpected(guard_->TakeUnexpected(), "during the test");
    if (HasFatalFailure()) return;  // stopped before its action: the declared lines never had a chance
    std::string unmet = guard_->Unmet();
    if (!unmet.empty()) ADD_FAILURE() << "declared with ExpectLog but never logged:\n" << unmet;
}

void EngineTest::ExpectLog(engine::LogType type, std::string part) {
    // Write never stores other kinds, so a declaration for one could only end as unmet; it is
    // refused here with a clearer message.
    if (!LogGuard::Guarded(type)) {
        ADD_FAILURE() << "ExpectLog is for error, assertion and exception lines, not " << engine::ToString(type)
                      << " lines";
        return;
    }
    guard_->Expect(type, std::move(part));
}

void EngineTest::RestartEngine(const std::filesystem::path& dataDir) {
    // Destroys the old engine first; the assignment below alone would build the new one while the
    // old still lived. References taken from E() before this call dangle afterwards.
    engine_.reset();
    // A new process starts with the log's default settings (a debug-log switch of the old run
    // may have filtered plain lines out).
    engine::GetLogger().ResetSettings();
    engine::EngineSettings s;
    s.dataDir = dataDir;
    s.prefsApplicationId = kPrefsApplicationId;
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), s);
}

}  // namespace testing_support
