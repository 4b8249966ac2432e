// A full-screen ad of a simulated network as a screen: a canvas on top of the game with a test
// ad's card (a "Test Ad" badge, the network's name, the format, a made-up advertiser and, for
// rewarded formats, what the reward pays), a countdown of the watch time in the top-right corner,
// and, once the watch time is over, the close button in its place (with, for rewarded formats, a
// "reward earned" moment). The
// desktop front-end draws it like any other UI; headless runs drive it through the scenario
// runner (click "AdCloseButton" once it shows, or the simulator's close-now and watch-to-the-end
// steps; close-now stands for a player leaving the ad before its end, as a real ad's back button).
//
// Main thread only. Time is real time (unscaledDeltaTime): an ad plays the same while the game is
// frozen. The screen reports what happened through its hooks; the network turns them into its
// ad events on the thread it raises them on.
#pragma once

#include <functional>
#include <string>

#include "platform/core/MonoBehaviour.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace sdk {

class SimulatedAdScreen : public engine::MonoBehaviour {
public:
    struct Play {
        std::string network;                             // shown on the screen, e.g. "Google AdMob"
        std::string format;                              // "interstitial", "rewarded", ...
        double watchSeconds = 5;                         // real time until the end of the ad
        double holdSeconds = 0;                          // real time the reward moment stays before the ad closes
        bool rewarded = false;                           // shows the reward moment at the end
        std::string reward;                              // rewarded formats: what the network pays, "1 coins"
        std::function<void()> onEnd;                     // the watch time is over (before the reward moment)
        std::function<void(bool watchedToEnd)> onClose;  // the screen goes away
    };

    // Makes the screen's object (a persistent canvas "FullScreenAd") and starts the ad.
    static SimulatedAdScreen* Open(Play play);
    // The ad on screen now, or null.
    static SimulatedAdScreen* Current();

    // Ends the ad now (the close button, once shown; the simulator's close-now at any time); a
    // rewarded ad closed before its end earns nothing.
    void Close();
    // Jumps to the end of the watch time (the reward moment, then the close).
    void WatchToEnd();

    double remainingSeconds() const;
    bool ended() const { return _ended; }
    const Play& play() const { return _play; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    void End();
    void Finish(bool watchedToEnd);

    Play _play;
    double _elapsed = 0;  // real seconds on screen
    bool _ended = false;
    bool _closed = false;
    engine::Text* _countdown = nullptr;
    engine::Text* _reward = nullptr;
    engine::GameObject* _counter = nullptr;      // the countdown's badge, until the end
    engine::GameObject* _closeButton = nullptr;  // shown from the end on
};

}  // namespace sdk
