// The JSON-lines trace of a run: log lines, scene loads, ad calls and analytics events, each
// with game time, real time and frame. Game code writes plain fields; the JSON stays in here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Debug.h"

namespace engine {

using TraceValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

struct TraceRecord {
    std::string kind;  // "log", "scene", "ad", "analytics", ...
    TraceFields fields;
    double gameTime = 0;
    double realTime = 0;
    long frame = 0;
};

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void Write(const TraceRecord& r) = 0;
};

// Appends one JSON object per line to a file.
class JsonLinesFile final : public TraceSink {
public:
    // Starts the file afresh (a trace is one run); an unwritable path is an error line and the
    // sink writes nothing.
    explicit JsonLinesFile(const std::filesystem::path& path);
    ~JsonLinesFile() override;
    void Write(const TraceRecord& r) override;
    bool ok() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// One JSON object for a record: {"kind":..., "t":game, "rt":real, "frame":n, <fields>}.
std::string ToJsonLine(const TraceRecord& r);

namespace Trace {
void AddSink(std::shared_ptr<TraceSink> s);
void RemoveSink(const std::shared_ptr<TraceSink>& s);
bool Enabled();
void Write(std::string kind, TraceFields fields);
}  // namespace Trace

// Forwards every log line into the trace as kind "log".
class TraceLogSink final : public LogSink {
public:
    void Write(const LogEntry& e) override;
};

}  // namespace engine
