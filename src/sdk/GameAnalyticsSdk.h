// The second analytics service: initialise, design events (optionally with a value), progression events (status, first
// progression, optional score) and ad events.
#pragma once

#include <string>

namespace sdk {

// A status outside these values is passed on unchanged.
enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction {
    Undefined = 0,
    Clicked = 1,
    Show = 2,
    FailedShow = 3,
    RewardReceived = 4,
    Request = 5,
    Loaded = 6
};
enum class GAAdType {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6
};

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;
    virtual void NewDesignEvent(const std::string& eventName) = 0;
    virtual void NewDesignEvent(const std::string& eventName, float eventValue) = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;
};

}  // namespace sdk
