#include "ads/AdTrace.h"

#include "ads/AdMainThread.h"
#include "ads/AdRequests.h"

namespace BrimCode::AdsManager {

namespace {

// The records of a full-screen ad that belong to the request it serves; loads and retries serve
// no request, and banners and app-open ads are not full-screen requests of the facade.
bool BelongsToRequest(const std::string& event, const std::string& format) {
    if (format == "banner" || format == "bigBanner" || format == "appOpen") return false;
    for (const char* e : {"show", "open", "reward", "reward_ignored", "close", "show_failed", "paid", "reward_granted"})
        if (event == e) return true;
    return false;
}

}  // namespace

void AdTrace::Record(const std::string& event, const std::string& network, const std::string& format,
                     const std::string& unit, const std::string& placement, engine::TraceFields extra) {
    // A source putting its ad on screen is the request's attempt, whether or not the trace is on.
    if (event == "show" && BelongsToRequest(event, format)) AdRequests::Trying(network, format);
    if (!engine::Trace::Enabled()) return;
    engine::TraceFields f{
        {"event", event}, {"network", network}, {"format", format}, {"unit", unit}, {"placement", placement}};
    if (const int id = AdRequests::CurrentId(); id != 0 && BelongsToRequest(event, format))
        f.emplace_back("requestId", static_cast<std::int64_t>(id));
    for (auto& e : extra) f.push_back(std::move(e));
    // A callback the network raised on its own thread says so; the hop's real milliseconds vary
    // from run to run and stay out of the trace (the ad inspector keeps them).
    if (AdMainThread::Current().offMainThread) f.emplace_back("thread", std::string("network"));
    engine::Trace::Write("ad", std::move(f));
}

}  // namespace BrimCode::AdsManager
