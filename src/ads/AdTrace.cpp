/*
 * Builds one trace record with the five fixed fields first and the caller's extra fields after
 * them; nothing is assembled while tracing is off.
 */
#include "ads/AdTrace.h"

namespace BrimCode::AdsManager {

void AdTrace::Record(const std::string& event, const std::string& network, const std::string& format,
                     const std::string& unit, const std::string& placement, engine::TraceFields extra) {
    if (!engine::Trace::Enabled()) return;
    engine::TraceFields f{
        {"event", event}, {"network", network}, {"format", format}, {"unit", unit}, {"placement", placement}};
    for (auto& e : extra) f.push_back(std::move(e));
    engine::Trace::Write("ad", std::move(f));
}

}  // namespace BrimCode::AdsManager
