// Timed interstitial breaks during play. Only its links are here so far: the handle (absent in
// scenes without ad breaks; never created on demand) and the clock restart the network managers
// call around full-screen ads.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

namespace BrimCode::AdBreak {

class AdBreakManager : public engine::MonoBehaviour {
public:
    static AdBreakManager* Instance() { return _instance.GetOrFind(); }
    // Restarts the ad-break clock.
    void ResetAdBreaks();
    int resetCount() const { return _resetCount; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::StaticHandle<AdBreakManager> _instance;
    int _resetCount = 0;
};

}  // namespace BrimCode::AdBreak
