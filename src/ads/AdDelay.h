// The delayed main-thread call of the ad managers: a step handed to the dispatcher that starts a
// routine on the manager which waits one frame, then the given seconds of game or real time (the
// dispatcher's cached waits), then runs the action. Each manager says which time base it waits
// in; everything else about the call is the same for all of them.
#pragma once

#include <functional>

#include "ads/AdTimeBase.h"
#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class AdDelay {
public:
    // Hands the delayed call of `action` on `host` to the dispatcher: after one frame and
    // `delayTime` seconds of `base`. Returns false, and runs nothing, when no dispatcher is in the
    // scene. A host gone by the time the step runs runs nothing; an inactive one logs the
    // engine's error, unless `skipWhenInactive`. An exception while handing the step over is
    // written as " Exception - " and its text through the debug log.
    static bool RunAfterDelay(engine::MonoBehaviour& host, std::function<void()> action, float delayTime,
                              AdTimeBase base, bool skipWhenInactive = false);
};

}  // namespace BrimCode::AdsManager
