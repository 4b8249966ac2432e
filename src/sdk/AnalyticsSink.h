// Where every analytics event and attribution call of the outside services ends up: one JSON
// line per call in <data folder>/analytics.jsonl, and a trace record of kind "analytics". Each
// record carries the service, the call, the event name, the parameters in order, and the game
// time at which the main thread handled it. A call the service refused (it breaks one of the
// service's rules, so the real service would drop it) is written too, marked "refused" with the
// rule it breaks; it counts as refused, never as sent.
//
// A line that cannot be written (a full disk, a lost device) is never half-written: the file is
// cut back to the line's start, the event is counted as dropped, one error line says so, and
// writing resumes by itself with the next event once the disk takes it again (with a line saying
// how many were lost meanwhile). The trace and the in-memory history still get every event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Trace.h"

namespace sdk {

using namespace engine;

using AnalyticsValue = TraceValue;
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

struct AnalyticsRecord {
    std::string service;  // "firebase", "gameanalytics", "solarengine"
    std::string call;     // "log_event", "design", "progression", "ad", "ad_impression", ...
    std::string name;
    AnalyticsParameters params;
    double gameTime = 0;  // seconds of game time
    std::string refused;  // the rule the call breaks; empty for a call the service took
};

class AnalyticsSink {
public:
    // An empty path writes to the trace only.
    explicit AnalyticsSink(std::filesystem::path file);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Main thread: writes at once with the current game time.
    // `refused`: the rule a refused call breaks (empty for one the service took).
    void Write(std::string service, std::string call, std::string name, AnalyticsParameters params = {},
               std::string refused = {});
    const std::filesystem::path& file() const { return path_; }
    // Events that did not reach the file since the sink opened it.
    std::size_t droppedEvents() const;
    // Calls the services refused since the sink opened.
    std::size_t refusedEvents() const;
    // Tests: replaces the file write of one whole line; returns false for a failed write.
    using LineWriter = std::function<bool(std::string_view line)>;
    void SetLineWriterForTests(LineWriter writer);
    // Everything written in this run, oldest first (tests and diagnostics).
    std::vector<AnalyticsRecord> records() const;
    // Records the service took, of one service (and call, when given).
    std::vector<AnalyticsRecord> Find(const std::string& service, const std::string& call = "") const;
    // Records the service refused, of one service (all services when empty).
    std::vector<AnalyticsRecord> Refused(const std::string& service = "") const;
    void ClearHistory();

    static std::string ToJsonLine(const AnalyticsRecord& r);

private:
    bool WriteLine(std::string_view line, std::string* why);

    std::filesystem::path path_;
    int fd_ = -1;
    LineWriter writer_;
    std::size_t dropped_ = 0;
    std::size_t refused_ = 0;
    std::size_t droppedSinceLastWrite_ = 0;
    mutable std::mutex m_;
    std::vector<AnalyticsRecord> history_;
};

}  // namespace sdk
