/*
 * Keeps one resume-time ad ready and shows it when an attempt passes the guards. Data runs in a
 * loop: LoadAppOpen empties the slot and asks for an ad, OnLoaded puts the answer in the slot with
 * its handlers, ShowAdIfAvailable puts it on screen, and the closed or failed event loads the next
 * one. The load number ties an answer to its request, while _isShowing protects the ad on screen
 * from being replaced. The show attempt also reads AppOpenAfterInter's flags, so the two
 * placements stay out of each other's way.
 */
#include "ads/AppOpenAdManager.h"

#include <exception>

#include "ads/AdCallController.h"
#include "ads/AdLinks.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/AppOpenAfterInter.h"
#include "ads/MaxAdsManager.h"
#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "sdk/ServiceHub.h"

using namespace engine;
using namespace sdk;
using BrimCode::AdsManager::AdCallController;
using BrimCode::AdsManager::AdmobManager;
using BrimCode::AdsManager::AdsStaticVariable;
using BrimCode::AdsManager::AdTrace;
using BrimCode::AdsManager::AppOpenAfterInter;
using BrimCode::AdsManager::MaxAdsManager;

namespace {
constexpr const char* kNetwork = "admob";
constexpr const char* kFormat = "appOpen";

struct ManagerHolder {
    AppOpenAdManager manager;
};

void DebugLogs(const std::string& text) { AdCallController::DebugLogs(text); }
}  // namespace

AppOpenAdManager* AppOpenAdManager::Instance() { return &PerRun<ManagerHolder>().manager; }

void AppOpenAdManager::DestroyAppOpenAd() { _slot.Drop(); }

void AppOpenAdManager::LoadAppOpen() {
    using S = AdsStaticVariable;
    if (_isShowing) {
        // Destroying the held ad now would take it off the screen; it reloads when it closes.
        DebugLogs(" AppOpen on screen: no reload until it closes");
        return;
    }
    // The old ad goes before the checks below, so a call made offline or with ads removed still
    // leaves the slot empty.
    DestroyAppOpenAd();
    // With load 1 in flight, a second call makes _load 2; the answer carrying 1 then no longer
    // matches in OnLoaded and its ad is destroyed. Counting before the checks means that even a
    // refused call cancels the earlier answer.
    ++_load;  // an answer still owed to an earlier load is dropped
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || S::IsFullScreenAdsRemoved()) return;
    if (!S::IsAppOpenAllow() || !S::IsAdsEnabled()) {
        DebugLogs("Rewarded firebase id is false;");
        return;
    }
    _unit = BrimCode::AdsManager::AdLinks::AppOpenIsTestAd() ? ServiceHub::Get().build().admob.testUnits.appOpen
                                                             : AdmobManager::AppOpenID();
    Debug::Log(" AppOpen calling Start request Open App Ads ID: " + _unit);
    try {
        AdRequest request;
        Debug::Log(" AppOpen calling Start requestING:");
        AdTrace::Record("load", kNetwork, kFormat, _unit, kPlacement);
        // The callback needs the number as it is now; reading _load when the answer arrives would
        // match every time.
        const std::uint64_t load = _load;
        // The manager lives as long as its run; an answer that arrives after the run is dropped.
        AppOpenAdManager* self = this;
        _slot.Load(_unit, [self, load](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            self->OnLoaded(load, ad, error);
        });
    } catch (const std::exception& e) {
        Debug::Log(std::string(" Exception > ") + e.what() + " ");
    }
}

void AppOpenAdManager::OnLoaded(std::uint64_t load, std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (load != _load) {
        if (ad) ad->Destroy();  // superseded by a later load
        return;
    }
    // No retry is scheduled here: the slot stays empty, and the next ShowAdIfAvailable that passes
    // its switches finds no ad and loads again.
    if (error || !ad) {
        const std::string reason = error ? error->GetMessage() : "no ad";
        Debug::Log("Failed to load AppOpen id: " + _unit + ". Reason: " + reason);
        AdTrace::Record("load_failed", kNetwork, kFormat, _unit, kPlacement, {{"error", reason}});
        return;
    }
    Debug::Log("AppOpen calling ad loaded");
    AdTrace::Record("loaded", kNetwork, kFormat, _unit, kPlacement);
    AppOpenAdManager* self = this;
    _slot.Hold(ad, _unit,
               {[self] { self->OnOpened(); }, [self] { self->OnClosed(); },
                [self](const AdError& e) { self->OnFailedToShow(e); }});
}

void AppOpenAdManager::ShowAdIfAvailable() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable()) return;
    DebugLogs(" AppOpen calling >>...");
    if (S::IsAllAdsRemoved()) return;
    DebugLogs(" AppOpen calling...");
    if (!S::IsAppOpenAllow() || !S::IsAdsEnabled()) {
        DebugLogs(" AppOpen Block from remote or Ads blocked");
        return;
    }
    // Covers both placements: this manager's own ad and the one AppOpenAfterInter has on screen.
    const bool appOpenOnScreen = _isShowing || AppOpenAfterInter::IsAppOpenOnScreen();
    // An attempt without a held ad only starts a load; the ad it brings waits for a later attempt
    // and does not pop up when it arrives.
    if (!_slot.ad()) {
        if (!appOpenOnScreen) LoadAppOpen();
        DebugLogs(" AppOpen calling IsAdAvailable fLSE ...");
        return;
    }
    DebugLogs(" AppOpen calling >>OOOO...");
    // The held ad is kept while either network has an interstitial present, so a later attempt can
    // still use it.
    if (AdmobManager::IsInterstialAdPresent() || MaxAdsManager::IsInterstialAdPresent()) return;
    // AppOpenAfterInter sets this flag when it shows its ad, and the first attempt to get here
    // uses it up. If a second attempt follows while that ad is still up, the flag is already
    // false, but appOpenOnScreen is still true and stops it below.
    if (AppOpenAfterInter::IsAppOpenCalled()) {
        AppOpenAfterInter::SetIsAppOpenCalled(false);
        return;
    }
    DebugLogs(" AppOpen Showing ");
    const bool canShow = _slot.ad()->CanShowAd();
    if (appOpenOnScreen) {
        // A second attempt of the same return: the ad on screen stays; nothing is shown over it.
        DebugLogs(" AppOpen already on screen: nothing shown, nothing reloaded");
        return;
    }
    // The network no longer accepts this ad for showing, so it is replaced now and this attempt
    // ends with nothing on screen.
    if (!canShow) {
        LoadAppOpen();
        return;
    }
    // Set before Show, so that a failure reported during the call can clear it; set afterwards, it
    // would stay true and block each later load and show.
    _isShowing = true;
    _slot.Show();
    AdCallController::HideBanner();
    DebugLogs(" AppOpen Show Call done ");
}

void AppOpenAdManager::OnOpened() {
    AdTrace::Record("open", kNetwork, kFormat, _unit, kPlacement);
    AdCallController::HideBanner();
    AdmobManager::HideBigRectBanner();
}

void AppOpenAdManager::OnClosed() {
    AdTrace::Record("close", kNetwork, kFormat, _unit, kPlacement);
    // Must come before LoadAppOpen, which returns at once while _isShowing is true and would leave
    // the used ad in the slot.
    _isShowing = false;
    LoadAppOpen();
    AdCallController::ShowBanner();
    // The big banner comes back only if nothing has asked for it to stay hidden.
    if (!AdmobManager::IsBigRectBannerHideCall()) AdmobManager::ShowBigRectbanner();
}

void AppOpenAdManager::OnFailedToShow(const AdError& error) {
    AdTrace::Record("show_failed", kNetwork, kFormat, _unit, kPlacement, {{"error", error.GetMessage()}});
    // Cleared first for the same reason as in OnClosed: the reload below would otherwise be
    // refused and the failed ad kept.
    _isShowing = false;
    Debug::LogError("App open ad failed to open full screen content with error : " + error.ToString());
    LoadAppOpen();
}
