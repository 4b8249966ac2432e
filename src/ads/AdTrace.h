// Ad calls in the run's trace, as kind "ad": requests of the facade, loads, load failures with
// their retry delay, shows, show failures, closes, rewards and paid events, each with the
// network, format, unit and placement (game and real time come with every trace record). The
// records of a full-screen ad that serves the open request (show, open, reward, reward_ignored,
// close, show_failed, paid, reward_granted) carry its "requestId" (AdRequests); a show is that
// request's attempt of its source. A record written by a callback the network raised on its own
// thread carries "thread": "network" (AdMainThread).
// Main thread only, like every ad handler.
#pragma once

#include <string>

#include "platform/core/Trace.h"

namespace BrimCode::AdsManager {

class AdTrace {
public:
    static void Record(const std::string& event, const std::string& network, const std::string& format,
                       const std::string& unit, const std::string& placement, engine::TraceFields extra = {});
};

}  // namespace BrimCode::AdsManager
