// Sends each game event to both analytics services under a fixed prefix: the remote-config
// service's analytics first, then the second service's design (or progression) event.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

namespace BrimCode::Analytics {

class BrimAnalyticsEventManager : public engine::MonoBehaviour {
public:
    // The registered manager; never created on demand, so callers test it first.
    static BrimAnalyticsEventManager* Instance() { return _instance.Get(); }

    void ProgressionEvent(int id, int levelNumber);
    void VideoEvent(const std::string& placement);
    void InterstitialEvent(const std::string& placement);
    void CustomScreenEvent(const std::string& placement);
    void CustomBtnEvent(const std::string& placement);

    // "GD_LVL_Start" ... "GD_LVL_Retry" for 1..5, else empty.
    static std::string ProgressionName(int id);
    bool isShowDebugs() const { return _isShowDebugs; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Both(const std::string& prefix, const std::string& placement);

    static engine::StaticHandle<BrimAnalyticsEventManager> _instance;
    bool _isShowDebugs = false;
};

}  // namespace BrimCode::Analytics
