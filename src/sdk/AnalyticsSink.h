// Where every analytics event and attribution call of the outside services ends up: one JSON
// line per call in <data folder>/analytics.jsonl, and a trace record of kind "analytics". Each
// record carries the service, the call, the event name, the parameters in order, and the game
// time at which the main thread handled it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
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
};

class AnalyticsSink {
public:
    // An empty path writes to the trace only.
    explicit AnalyticsSink(std::filesystem::path file);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Main thread: writes at once with the current game time.
    void Write(std::string service, std::string call, std::string name, AnalyticsParameters params = {});
    const std::filesystem::path& file() const { return path_; }
    // Everything written in this run, oldest first (tests and diagnostics).
    std::vector<AnalyticsRecord> records() const;
    // Records of one service (and call, when given).
    std::vector<AnalyticsRecord> Find(const std::string& service, const std::string& call = "") const;
    void ClearHistory();

    static std::string ToJsonLine(const AnalyticsRecord& r);

private:
    std::filesystem::path path_;
    std::FILE* out_ = nullptr;
    mutable std::mutex m_;
    std::vector<AnalyticsRecord> history_;
};

}  // namespace sdk
