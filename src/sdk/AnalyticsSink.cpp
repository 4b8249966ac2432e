#include "sdk/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace sdk {

using namespace engine;

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : path_(std::move(file)) {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    out_ = std::fopen(path_.c_str(), "a");
    if (!out_)
        Debug::LogError("Analytics: cannot open " + path_.string() + " for writing; events go to the trace only");
}

AnalyticsSink::~AnalyticsSink() {
    if (out_) std::fclose(out_);
}

std::string AnalyticsSink::ToJsonLine(const AnalyticsRecord& r) {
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
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsSink::Write(std::string service, std::string call, std::string name, AnalyticsParameters params) {
    AnalyticsRecord r{std::move(service), std::move(call), std::move(name), std::move(params), Time::time()};
    if (out_) {
        std::string line = ToJsonLine(r) + "\n";
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fflush(out_);
    }
    TraceFields f{{"service", r.service}, {"call", r.call}, {"name", r.name}};
    for (auto& p : r.params) f.emplace_back("p." + p.name, p.value);
    Trace::Write("analytics", std::move(f));
    std::lock_guard<std::mutex> lock(m_);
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
        if (r.service == service && (call.empty() || r.call == call)) out.push_back(r);
    return out;
}

void AnalyticsSink::ClearHistory() {
    std::lock_guard<std::mutex> lock(m_);
    history_.clear();
}

}  // namespace sdk
