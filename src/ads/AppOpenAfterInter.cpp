/*
 * Shows one preloaded app-open ad each time the facade's after-interstitial hook fires, then
 * prepares the next. StartUp joins the hook and schedules the first load; OnLoaded stores the ad
 * with its expiry time, or schedules a retry. ShowAppOpenAd checks the switches, the flags and the
 * expiry before showing, and the closed or failed event clears the flags and schedules a new load.
 * The flags live per run, outside the component, so AppOpenAdManager can read them without an
 * instance. The requested flag must be cleared before a reload, because LoadAdAppOpen does nothing
 * while it is set.
 */
#include "ads/AppOpenAfterInter.h"

#include <exception>
#include <string>

#include "ads/AdCallController.h"
#include "ads/AdDelay.h"
#include "ads/AdMainThread.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "platform/app/LocalTime.h"
#include "platform/app/Network.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

StaticHandle<AppOpenAfterInter> AppOpenAfterInter::_instance;

namespace {
constexpr const char* kNetwork = "admob";
constexpr const char* kFormat = "appOpen";
constexpr const char* kPlacement = "afterInter";

// One set per run, shared by all instances through the static accessors. The values outlive a
// destroyed component, which is why StartUp resets the two that would block a load or a show.
struct AfterInterShared {
    bool isAppOpenCalled = false;
    bool isAppOpenRequested = false;
    bool isAppOpenShowed = false;
    bool isAppOpenOnScreen = false;
};
AfterInterShared& Shared() { return PerRun<AfterInterShared>(); }

void Log(const std::string& text) { AdCallController::DebugLogs(text); }
// Queued for the main thread, with the name copied into the closure so that it outlives the
// caller's string.
void FirebaseEvent(const std::string& name) {
    AdMainThread::Queue([name] { AdCallController::FirebaseRegisterEvent(name); });
}
const std::string& Unit() { return AdmobManager::AdmobAppOpenAfterInterId(); }

// 20 s of real time after a failed load, 50 s for every failure that finds the counter at 6 or
// more (which sets it back to 1); the counter starts at 3 and no load resets it.
const AdRetryPolicy kRetry{3, 0, 6, 1, std::nullopt, AdTimeBase::Real, 20.0f, 50.0f};
}  // namespace

AppOpenAfterInter::AppOpenAfterInter() : _slot(kPlacement, true), _loads(kNetwork, kFormat, kRetry, kPlacement) {}

AppOpenAfterInter* AppOpenAfterInter::Instance() { return _instance.GetOrCreate("AppOpenAfterInter"); }

bool AppOpenAfterInter::IsAppOpenCalled() { return Shared().isAppOpenCalled; }
void AppOpenAfterInter::SetIsAppOpenCalled(bool v) { Shared().isAppOpenCalled = v; }
bool AppOpenAfterInter::IsAppOpenRequested() { return Shared().isAppOpenRequested; }
bool AppOpenAfterInter::IsAppOpenShowed() { return Shared().isAppOpenShowed; }
bool AppOpenAfterInter::IsAppOpenOnScreen() { return Shared().isAppOpenOnScreen; }

// ---------------------------------------------------------------- lifecycle

void AppOpenAfterInter::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void AppOpenAfterInter::Start() { StartCoroutine(StartUp()); }

// The first load comes no sooner than about 11 s after Start: 10 s here, then the 1 s delay at the
// end. Both count real time, so a paused or slowed game clock does not stretch them.
Routine AppOpenAfterInter::StartUp() {
    _instance.Register(this);
    co_await WaitForSecondsRealtime(10.0f);
    // From here on OnEnable may take the hook again. A disable and enable during the 10 s wait
    // leaves the hook alone.
    _registeredOnce = true;
    AddHook();
    Shared().isAppOpenRequested = false;
    Shared().isAppOpenShowed = false;
    AdCallController::ShowBanner();
    RunAfterDelay([this] { LoadAdAppOpen(); }, 1.0f);
}

void AppOpenAfterInter::OnEnable() {
    // Back on the hook after a disable; the first registration waits for the start-up's 10 s.
    if (_registeredOnce) AddHook();
}

void AppOpenAfterInter::OnDisable() { RemoveHook(); }

void AppOpenAfterInter::OnDestroy() {
    // OnDisable may have left the hook already; RemoveHook then finds the id 0 and returns.
    RemoveHook();
    _instance.Unregister(this);
}

void AppOpenAfterInter::AddHook() {
    // StartUp and OnEnable both come here, and a second subscription would run ShowAppOpenAd twice
    // for one interstitial. The id also serves as the "on the hook" mark, so RemoveHook sets it
    // back to 0.
    if (_hookId) return;
    Ref<AppOpenAfterInter> self(this);
    _hookId = AdCallController::CallAppOpenAfterInter().Add([self] {
        if (self) self->ShowAppOpenAd();
    });
}

void AppOpenAfterInter::RemoveHook() {
    if (!_hookId) return;
    AdCallController::CallAppOpenAfterInter().Remove(_hookId);
    _hookId = 0;
}

void AppOpenAfterInter::RunAfterDelay(std::function<void()> action, float delayTime) {
    // Without an AdmobManager the action is dropped, not postponed. A retry lost this way after a
    // failed load is made up by the next hook call, which loads when it finds no ad held.
    if (!FindObjectOfType<AdmobManager>()) return;
    // A step that finds this component inactive drops its call instead of logging the engine's
    // error: this placement may be switched off by its object.
    AdDelay::RunAfterDelay(*this, std::move(action), delayTime, AdTimeBase::Real, true);
}

// ---------------------------------------------------------------- load

void AppOpenAfterInter::LoadAdAppOpen() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved() || !S::IsAppOpenAfterInter())
        return;
    if (!S::IsAppOpenAllow() || !S::IsAdsEnabled()) {
        Log(" AppOpen after inter firebase id is false;");
        return;
    }
    // Stays set from the request until a failure or the ad's close, so a loaded ad waiting to be
    // shown is not thrown away by another load.
    if (IsAppOpenRequested()) return;
    // An ad that has closed or failed to show is still held until this point; it is destroyed
    // here, just before its successor is requested.
    _slot.Drop();
    Log(" #AD AppOpen Loading...");
    // Set before the request, so that a failure answered during the call can clear it again and
    // let the retry through.
    Shared().isAppOpenRequested = true;
    _loads.Started(Unit());
    Ref<AppOpenAfterInter> self(this);
    _slot.Load(Unit(), [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (self) self->OnLoaded(ad, error);
    });
}

void AppOpenAfterInter::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (ad && !error) {
        Log(" #AD App Open ad loaded. Please background the app and return.");
        FirebaseEvent("Admob_ApOpen_Loaded");
        _loads.Loaded(Unit());
        // The timeout is 14400 s: an ad loaded at local time 1000 expires at 15400, and
        // IsAppOpenAdAvailable already refuses it at exactly 15400.
        _appOpenExpireTime = LocalTime::Now() + APPOPEN_TIMEOUT;
        Ref<AppOpenAfterInter> self(this);
        _slot.Hold(ad, Unit(),
                   {[self] {
                        if (self) self->OnOpened();
                    },
                    [self] {
                        if (self) self->OnClosed();
                    },
                    [self](const AdError& e) {
                        if (self) self->OnFailedToShow(e);
                    }});
        return;
    }
    FirebaseEvent("Admob_ApOpen_Fail");
    // Cleared before the retry is scheduled; otherwise LoadAdAppOpen would take the failed load
    // for one still in flight and return.
    Shared().isAppOpenRequested = false;
    const std::string reason = error ? error->GetMessage() : "no ad";
    Log(" #AD App open ad failed to load with error: " + reason);
    // With the counter starting at 3, the first three failures find 3, 4 and 5 and wait 20 s each.
    // The fourth finds 6, waits 50 s and sets it to 1. Five more waits of 20 s follow, and the
    // tenth failure waits 50 s again.
    const float delay = *_loads.Failed(Unit(), reason);
    RunAfterDelay([this] { LoadAdAppOpen(); }, delay);
}

bool AppOpenAfterInter::IsAppOpenAdAvailable() const {
    const auto& ad = _slot.ad();
    return ad && ad->CanShowAd() && _appOpenExpireTime && LocalTime::Now() < *_appOpenExpireTime;
}

// ---------------------------------------------------------------- show

void AppOpenAfterInter::ShowAppOpenAd() {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved()) return;
    if (!S::IsAppOpenAllow() || !S::IsAdsEnabled()) {
        Log("App Open firebase id is false;");
        return;
    }
    if (!S::IsAppOpenAfterInter()) return;
    if (IsAppOpenShowed()) {
        Log("ISShowingAd");
        return;
    }
    // Nothing to show for this interstitial: the load started here can only serve a later one.
    if (!_slot.ad()) {
        LoadAdAppOpen();
        return;
    }
    Log(" #AD App Open is Showing");
    // A refused or expired ad stays held (and its load flag set), so this placement stays quiet.
    if (!IsAppOpenAdAvailable()) return;
    if (IsAppOpenCalled()) return;
    // Both flags go up before Show, so that a failure reported during the call clears them. They
    // are separate because AppOpenAdManager may clear the first while the ad is still up; the
    // second keeps telling the truth about the screen.
    Shared().isAppOpenCalled = true;
    Shared().isAppOpenOnScreen = true;
    _slot.Show();
    Log(" #AD Showing app open ad.");
    AdCallController::HideBanner();
    AdmobManager::HideBigRectBanner();
}

void AppOpenAfterInter::OnOpened() {
    Log("App open ad opened.");
    AdTrace::Record("open", kNetwork, kFormat, Unit(), kPlacement);
    Shared().isAppOpenShowed = true;
    AdCallController::HideBanner();
    AdmobManager::HideBigRectBanner();
}

void AppOpenAfterInter::OnClosed() {
    Log("App open ad closed.");
    AdTrace::Record("close", kNetwork, kFormat, Unit(), kPlacement);
    // All four flags are reset before anything else reacts to the close, so the reload is not
    // refused and the close listeners invoked at the end see the placement as idle.
    Shared().isAppOpenRequested = false;
    Shared().isAppOpenShowed = false;
    Shared().isAppOpenCalled = false;
    Shared().isAppOpenOnScreen = false;
    Ref<AppOpenAfterInter> self(this);
    // The reload goes through the main-thread queue, and the Ref is tested when the step runs, as
    // the component may be gone by then.
    AdMainThread::Queue([self] {
        if (self) self->RunAfterDelay([self] { self->LoadAdAppOpen(); }, 1.0f);
    });
    AdCallController::ShowBanner();
    if (!AdmobManager::IsBigRectBannerHideCall()) AdmobManager::ShowBigRectbanner();
    if (!AdsStaticVariable::OnFullScreenAdClose().empty()) AdsStaticVariable::OnFullScreenAdClose().Invoke();
}

void AppOpenAfterInter::OnFailedToShow(const AdError& error) {
    AdTrace::Record("show_failed", kNetwork, kFormat, Unit(), kPlacement, {{"error", error.GetMessage()}});
    // Same reset as in OnClosed. The refused ad stays in the slot until the reload a second later
    // drops it.
    Shared().isAppOpenRequested = false;
    Shared().isAppOpenShowed = false;
    Shared().isAppOpenCalled = false;
    Shared().isAppOpenOnScreen = false;
    Log("App open ad failed to show with error: " + error.GetMessage());
    AdCallController::ShowBanner();
    RunAfterDelay([this] { LoadAdAppOpen(); }, 1.0f);
}

}  // namespace BrimCode::AdsManager
