/*
 * Turns each call into a record, appends it to the file as a JSON line, then passes it to the
 * trace and an in-memory history. Write drives this through ToJsonLine and WriteLine, and a file
 * failure changes only the drop counters and the log. The mutex covers the counters and the
 * history, while file output runs outside it.
 */
#include "sdk/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace sdk {

using namespace engine;

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : path_(std::move(file)) {
    if (path_.empty()) return;
    // With an error code the call does not throw; a folder that could not be made shows up as a
    // failed open below.
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // O_APPEND keeps lines from earlier runs and puts each write at the current end, so after a
    // cut the next line starts where the lost one did.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        Debug::LogError("Analytics: cannot open " + path_.string() + " for writing (" + std::strerror(errno) +
                        "); events go to the trace only");
}

AnalyticsSink::~AnalyticsSink() {
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsSink::SetLineWriterForTests(LineWriter writer) { writer_ = std::move(writer); }

std::size_t AnalyticsSink::droppedEvents() const {
    std::lock_guard<std::mutex> lock(m_);
    return dropped_;
}

std::size_t AnalyticsSink::refusedEvents() const {
    std::lock_guard<std::mutex> lock(m_);
    return refused_;
}

// One whole line or nothing: a short write is cut back off the end of the file.
bool AnalyticsSink::WriteLine(std::string_view line, std::string* why) {
    if (writer_) {
        if (writer_(line)) return true;
        *why = "the write failed";
        return false;
    }
    struct stat st {};
    // The size before writing is where this line starts; -1 means it is unknown and turns the cut
    // below off.
    const off_t start = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
    std::size_t written = 0;
    while (written < line.size()) {
        // A write may take only part of the line: if 60 of 100 bytes go in, the next pass sends
        // the other 40.
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        *why = n < 0 ? std::strerror(errno) : "nothing was written";
        // With 500 bytes in the file and 60 of the new line written, this cuts it back to 500. The
        // reason is saved first because ftruncate can change errno.
        if (written > 0 && start >= 0 && ::ftruncate(fd_, start) != 0) *why += "; a partial line is left";
        return false;
    }
    return true;
}

std::string AnalyticsSink::ToJsonLine(const AnalyticsRecord& r) {
    // This JSON type sorts object keys, so the order of the assignments does not show in the line.
    nlohmann::json j;
    j["service"] = r.service;
    j["call"] = r.call;
    j["name"] = r.name;
    // Parameters keep their order: an array of [name, value] pairs.
    nlohmann::json params = nlohmann::json::array();
    for (auto& p : r.params) {
        nlohmann::json v;
        std::visit([&](auto&& x) { v = x; }, p.value);
        params.push_back(nlohmann::json::array({p.name, v}));
    }
    j["params"] = std::move(params);
    j["t"] = r.gameTime;
    if (!r.refused.empty()) j["refused"] = r.refused;
    // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. Invalid
    // UTF-8 is replaced, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsSink::Write(std::string service, std::string call, std::string name, AnalyticsParameters params,
                          std::string refused) {
    AnalyticsRecord r{std::move(service), std::move(call), std::move(name),
                      std::move(params),  Time::time(),    std::move(refused)};
    if (fd_ >= 0 || writer_) {
        const std::string line = ToJsonLine(r) + "\n";
        std::string why;
        const bool ok = WriteLine(line, &why);
        std::size_t lost = 0;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (ok) {
                // Three failures followed by a success give lost = 3 and reset this counter, while
                // dropped_ stays at 3 as the running total.
                lost = droppedSinceLastWrite_;
                droppedSinceLastWrite_ = 0;
            } else {
                ++dropped_;
                ++droppedSinceLastWrite_;
            }
        }
        if (!ok && droppedSinceLastWrite_ == 1)
            Debug::LogError("Analytics: cannot write to " + path_.string() + " (" + why +
                            "); events are counted as dropped until the file takes them again");
        if (ok && lost > 0)
            Debug::LogWarning("Analytics: writing to " + path_.string() + " again; " + std::to_string(lost) +
                              " events were dropped meanwhile");
    }
    TraceFields f{{"service", r.service}, {"call", r.call}, {"name", r.name}};
    // The "p." prefix keeps a parameter called "name" apart from the record's own name field.
    for (auto& p : r.params) f.emplace_back("p." + p.name, p.value);
    if (!r.refused.empty()) f.emplace_back("refused", r.refused);
    Trace::Write("analytics", std::move(f));
    std::lock_guard<std::mutex> lock(m_);
    if (!r.refused.empty()) ++refused_;
    // Moving the record must come last, since the trace fields and the refused check still read
    // it.
    history_.push_back(std::move(r));
}

std::vector<AnalyticsRecord> AnalyticsSink::records() const {
    std::lock_guard<std::mutex> lock(m_);
    return history_;
}

std::vector<AnalyticsRecord> AnalyticsSink::Find(const std::string& service, const std::string& call) const {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<AnalyticsRecord> out;
    for (auto& r : history_)
        if (r.refused.empty() && r.service == service && (call.empty() || r.call == call)) out.push_back(r);
    return out;
}

std::vector<AnalyticsRecord> AnalyticsSink::Refused(const std::string& service) const {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<AnalyticsRecord> out;
    for (auto& r : history_)
        if (!r.refused.empty() && (service.empty() || r.service == service)) out.push_back(r);
    return out;
}

void AnalyticsSink::ClearHistory() {
    std::lock_guard<std::mutex> lock(m_);
    // Only the records go; the dropped and refused totals keep counting.
    history_.clear();
}

}  // namespace sdk
