/*
 * Turns events into records stamped with the current times and frame, and hands each to the
 * registered sinks in the order they were added. The file sink writes a record as one line of
 * JSON; the log sink works the other way round, feeding log entries in as records.
 */
#include "platform/core/Trace.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Time.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<TraceSink>>& Sinks() {
    static std::vector<std::shared_ptr<TraceSink>> sinks;
    return sinks;
}
}  // namespace

std::string ToJsonLine(const TraceRecord& r) {
    nlohmann::json j;
    j["kind"] = r.kind;
    j["t"] = r.gameTime;
    j["rt"] = r.realTime;
    j["frame"] = r.frame;
    // Fields go in after the fixed keys, so one named "t" or "frame" replaces the stamp, and of
    // two fields with the same name the later wins.
    for (auto& [k, v] : r.fields)
        std::visit([&](auto&& x) { j[k] = x; }, v);
    // Replace invalid UTF-8 rather than throw: a trace line must never take the game down.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonLinesFile::JsonLinesFile(const std::filesystem::path& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) Debug::LogError("Trace: cannot open " + path.string() + " for writing");
}

JsonLinesFile::~JsonLinesFile() {
    if (file_) std::fclose(file_);
}

void JsonLinesFile::Write(const TraceRecord& r) {
    if (!file_) return;
    std::string line = ToJsonLine(r);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushed per line, so the lines written so far survive if the process dies.
    std::fflush(file_);
}

namespace Trace {
void AddSink(std::shared_ptr<TraceSink> s) { Sinks().push_back(std::move(s)); }
void RemoveSink(const std::shared_ptr<TraceSink>& s) {
    auto& v = Sinks();
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}
bool Enabled() { return !Sinks().empty(); }
void Write(std::string kind, TraceFields fields) {
    // Leaves before the clocks are read, so a trace without sinks costs little.
    if (Sinks().empty()) return;
    TraceRecord r{std::move(kind), std::move(fields), Time::time(), Time::realtimeSinceStartup(), Time::frameCount()};
    for (auto& s : Sinks()) s->Write(r);
}
}  // namespace Trace

void TraceLogSink::Write(const LogEntry& e) {
    TraceFields f{{"type", std::string(ToString(e.type))}, {"message", e.message}};
    if (!e.stackTrace.empty()) f.emplace_back("stack", e.stackTrace);
    Trace::Write("log", std::move(f));
}

}  // namespace engine
