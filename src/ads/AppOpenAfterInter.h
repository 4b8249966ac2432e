// The app-open placement shown right after a mediated interstitial from a network other than
// Google's: the mediation manager invokes the facade's CallAppOpenAfterInter hook when such an
// interstitial closes, and this component, registered on the hook 10 s of real time after it
// starts, shows its held ad. One held ad, valid for 4 hours of the device's local time
// (engine::LocalTime); failed loads retry after 20 s of real time, every sixth after 50 s.
//
// The hook is left while the component is disabled and taken again when it is enabled after
// that (never before its first registration at 10 s). Main thread only: the ad's events are
// moved there before they touch anything.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ads/AdLoadCycle.h"
#include "ads/AppOpenSlot.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class AppOpenAfterInter : public engine::MonoBehaviour {
public:
    static constexpr double APPOPEN_TIMEOUT = 4 * 3600;  // seconds of local time a loaded ad lives

    AppOpenAfterInter();

    // The registered component, else one found, else a new "AppOpenAfterInter".
    static AppOpenAfterInter* Instance();

    // True from showing its app-open ad until that ad closes or fails to show; the next ordinary
    // app-open attempt that finds it set clears it (SetIsAppOpenCalled) instead of showing.
    static bool IsAppOpenCalled();
    static void SetIsAppOpenCalled(bool v);
    // A load is in flight, or a loaded ad is held and has not closed yet: blocks further loads.
    static bool IsAppOpenRequested();
    // Between the ad's opened and closed events.
    static bool IsAppOpenShowed();
    // From the show call until the ad closes or fails to show (IsAppOpenCalled may be cleared
    // earlier by the resume-time placement; this is not).
    static bool IsAppOpenOnScreen();

    // The show attempt; the target of the facade's hook.
    void ShowAppOpenAd();
    // Starts a load when allowed and none is in flight.
    void LoadAdAppOpen();
    // An ad is held, the network says it can be shown, and the local time is before its expiry.
    bool IsAppOpenAdAvailable() const;
    // Runs `action` on this component after one frame and `delayTime` seconds of real time,
    // handed over through the dispatcher; nothing runs when the dispatcher or the first
    // network's manager is missing.
    void RunAfterDelay(std::function<void()> action, float delayTime);

    // The load-failure counter: the failure that finds it at 6 or more waits 50 s and sets it
    // back to 1, every other one waits 20 s and raises it by one.
    int reLoadAppOpenDelay() const { return _loads.retry()->exponent(); }
    // Local time (engine::LocalTime) at which the held ad expires; empty before a load.
    std::optional<double> appOpenExpireTime() const { return _appOpenExpireTime; }
    bool hookRegistered() const { return _hookId != 0; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine StartUp();
    void AddHook();
    void RemoveHook();
    void OnLoaded(std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error);
    void OnOpened();
    void OnClosed();
    void OnFailedToShow(const sdk::AdError& error);

    static engine::StaticHandle<AppOpenAfterInter> _instance;
    AppOpenSlot _slot;   // the held ad, _appOpenAd
    AdLoadCycle _loads;  // with the counter _reLoadAppOpenDelay
    std::optional<double> _appOpenExpireTime;
    int _hookId = 0;               // the hook's subscription (0: not on the hook)
    bool _registeredOnce = false;  // the start-up registration has happened
};

}  // namespace BrimCode::AdsManager
