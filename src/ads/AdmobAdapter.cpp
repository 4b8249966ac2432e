/*
 * Turns the AdMob SDK's callbacks into AdNetworkEvent values and keeps the loaded ads. A
 * full-screen ad stays in _ads[slot] until Drop or a later successful load replaces it; banner
 * views sit in _banners->views, one for each Banner. Answers and events pass through
 * AdMainThread::Run, so things may have changed by the time they are handled: full-screen loads
 * ask `alive` after that hop, and banner events compare their view with the one in the slot. A
 * slot is loaded, asked with IsReady, then shown; a banner is created before it is loaded.
 */
#include "ads/AdmobAdapter.h"

#include <optional>
#include <utility>

#include "ads/AdMainThread.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace sdk;

namespace {

AdNetworkEvent Of(AdEventKind kind, const std::string& unit) {
    AdNetworkEvent e;
    e.kind = kind;
    e.unit = unit;
    return e;
}

// Each callback hops to the main thread, where the handler runs.
void Deliver(const AdmobAdapter::Handler& handler, AdNetworkEvent e) {
    AdMainThread::Run([handler, e = std::move(e)] { handler(e); });
}

}  // namespace

void AdmobAdapter::Configure(const std::vector<std::string>& testDevices) {
    AdmobSdk& sdk = ServiceHub::Get().admob();
    sdk.SetRequestConfiguration(RequestConfiguration{testDevices});
    sdk.SetiOSAppPauseOnBackground(true);
    sdk.SetRaiseAdEventsOnMainThread(true);
}

void AdmobAdapter::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    ServiceHub::Get().admob().Initialize([onComplete = std::move(onComplete)](InitializationStatus status) {
        AdMainThread::Run([onComplete, status] { onComplete(status); });
    });
}

// Leaves the slot null, so IsReady answers false and a second Drop does nothing.
void AdmobAdapter::Drop(int slot) {
    if (!_ads[slot]) return;
    _ads[slot]->Destroy();
    _ads[slot].reset();
}

// The closures hold a bare `this`, so `alive` has to answer false once the adapter is gone, and
// must be callable without it. A failed load leaves the slot's content as it was.
void AdmobAdapter::Load(int slot, AdFormat format, const std::string& unit, std::function<bool()> alive,
                        Handler handler) {
    ServiceHub::Get().admob().Load(format, unit, AdRequest{},
                                   [this, slot, unit, alive = std::move(alive), handler = std::move(handler)](
                                       std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                       AdMainThread::Run([this, slot, unit, alive, handler, ad, error] {
                                           // Whoever asked is gone (and this slot with it): the answer is dropped.
                                           if (!alive()) return;
                                           // Success needs both no error and an ad; a null ad
                                           // without an error is reported as a failure with the
                                           // text "no ad".
                                           if (!error && ad) {
                                               // Stored and listened to before the handler hears of
                                               // it, so a handler that asks IsReady or shows the ad
                                               // at once finds it in place.
                                               _ads[slot] = ad;
                                               Listen(*ad, unit, handler);
                                               AdNetworkEvent e = Of(AdEventKind::Loaded, unit);
                                               e.response = ad->GetResponseInfo();
                                               handler(e);
                                               return;
                                           }
                                           AdNetworkEvent e = Of(AdEventKind::LoadFailed, unit);
                                           e.reason = AdReason::NothingReady;
                                           e.error = error ? error->GetMessage() : "no ad";
                                           handler(e);
                                       });
                                   });
}

// A filled slot is not enough: the SDK may hold an ad that can no longer be shown.
bool AdmobAdapter::IsReady(int slot) const { return _ads[slot] && _ads[slot]->CanShowAd(); }

// Dereferences the slot without a test, as ShowRewarded does, so IsReady(slot) must have answered
// true just before.
void AdmobAdapter::Show(int slot) { _ads[slot]->Show(); }

void AdmobAdapter::ShowRewarded(int slot, Handler onReward) {
    // Copied out first, so that the reward callback does not need the slot, which may be dropped
    // or refilled by then. The reward goes to onReward, not to the handler given to Load.
    const std::string unit = _ads[slot]->unitId();
    _ads[slot]->Show([onReward = std::move(onReward), unit](AdReward r) {
        AdNetworkEvent e = Of(AdEventKind::Reward, unit);
        e.rewardType = r.Type;
        e.rewardAmount = r.Amount;
        Deliver(onReward, std::move(e));
    });
}

// Each call adds another set of listeners, so an ad is passed here once; twice would deliver every
// event twice.
void AdmobAdapter::Listen(FullScreenAd& ad, const std::string& unit, const Handler& handler) {
    ad.OnAdPaid.Add([handler, unit](AdValue v) {
        AdNetworkEvent e = Of(AdEventKind::Paid, unit);
        // Millionths of the currency unit: 2500 with "USD" is 0.0025 dollars.
        e.valueMicros = v.Value;
        e.currency = v.CurrencyCode;
        Deliver(handler, std::move(e));
    });
    ad.OnAdImpressionRecorded.Add([handler, unit] { Deliver(handler, Of(AdEventKind::Impression, unit)); });
    ad.OnAdClicked.Add([handler, unit] { Deliver(handler, Of(AdEventKind::Clicked, unit)); });
    ad.OnAdFullScreenContentOpened.Add([handler, unit] { Deliver(handler, Of(AdEventKind::Opened, unit)); });
    ad.OnAdFullScreenContentClosed.Add([handler, unit] { Deliver(handler, Of(AdEventKind::Closed, unit)); });
    ad.OnAdFullScreenContentFailed.Add([handler, unit](AdError error) {
        AdNetworkEvent e = Of(AdEventKind::ShowFailed, unit);
        e.reason = AdReason::DisplayFailed;
        e.error = error.GetMessage();
        e.errorCode = error.code;
        Deliver(handler, std::move(e));
    });
}

// Keeps nothing in a slot and adds no listeners: the caller receives the ad or the error as it
// came, holds the ad itself and passes it to ListenAppOpen for its events. When `alive` answers
// false, `answer` is not called at all.
void AdmobAdapter::LoadAppOpen(const std::string& unit, std::function<bool()> alive, AppOpenAnswer answer) {
    ServiceHub::Get().admob().Load(AdFormat::AppOpen, unit, AdRequest{},
                                   [alive = std::move(alive), answer = std::move(answer)](
                                       std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                       AdMainThread::Run([alive, answer, ad, error] {
                                           if (alive()) answer(ad, error);
                                       });
                                   });
}

void AdmobAdapter::ListenAppOpen(FullScreenAd& ad, const std::string& unit, Handler handler) {
    Listen(ad, unit, handler);
}

void AdmobAdapter::CreateBanner(Banner b, const std::string& unit, AdSize size, AdPosition position, Handler handler,
                                std::function<void()> onReplaced) {
    // The old view goes first, so a Banner has at most one view in its slot. The new one requests
    // no ad until LoadBanner.
    DestroyBanner(b);
    auto view = ServiceHub::Get().admob().CreateBannerView(unit, size, position);
    _banners->views[static_cast<int>(b)] = view;
    // Weak, because the view stores the callbacks that capture this: a shared pointer would make
    // it keep itself alive. The weak slots likewise let a late event notice that the adapter's
    // banner table is gone.
    std::weak_ptr<sdk::BannerView> weakView = view;
    std::weak_ptr<BannerSlots> weakSlots = _banners;
    const int i = static_cast<int>(b);
    // A view replaced or destroyed while its load was in flight may still report, and must not
    // mark its successor as loaded or shown.
    auto deliver = [weakView, weakSlots, i, handler = std::move(handler),
                    onReplaced = std::move(onReplaced)](AdNetworkEvent e) {
        // The comparison is made after the hop, so a view replaced while its event was waiting is
        // caught too.
        AdMainThread::Run([weakView, weakSlots, i, handler, onReplaced, e = std::move(e)] {
            auto v = weakView.lock();
            auto slots = weakSlots.lock();
            // If view A was replaced by B, a late Loaded from A finds B in views[i] and runs A's
            // onReplaced instead of its handler. After DestroyBanner without a successor the slot
            // is null, which ends the same way.
            if (!v || !slots || v != slots->views[i]) {
                onReplaced();
                return;
            }
            handler(e);
        });
    };
    view->OnBannerAdLoaded.Add([deliver, unit] { deliver(Of(AdEventKind::Loaded, unit)); });
    view->OnBannerAdLoadFailed.Add([deliver, unit](AdError error) {
        AdNetworkEvent e = Of(AdEventKind::LoadFailed, unit);
        e.reason = AdReason::NothingReady;
        e.error = error.GetMessage();
        deliver(std::move(e));
    });
    view->OnAdPaid.Add([deliver, unit](AdValue v) {
        AdNetworkEvent e = Of(AdEventKind::Paid, unit);
        e.valueMicros = v.Value;
        e.currency = v.CurrencyCode;
        deliver(std::move(e));
    });
    view->OnAdImpressionRecorded.Add([deliver, unit] { deliver(Of(AdEventKind::Impression, unit)); });
    view->OnAdClicked.Add([deliver, unit] { deliver(Of(AdEventKind::Clicked, unit)); });
    view->OnAdFullScreenContentOpened.Add([deliver, unit] { deliver(Of(AdEventKind::Opened, unit)); });
    view->OnAdFullScreenContentClosed.Add([deliver, unit] { deliver(Of(AdEventKind::Closed, unit)); });
}

void AdmobAdapter::LoadBanner(Banner b) {
    // Before CreateBanner or after DestroyBanner the slot is null, and loading, showing and hiding
    // do nothing.
    if (auto& v = _banners->views[static_cast<int>(b)]) v->LoadAd(AdRequest{});
}

void AdmobAdapter::ShowBanner(Banner b) {
    if (auto& v = _banners->views[static_cast<int>(b)]) v->Show();
}

void AdmobAdapter::HideBanner(Banner b) {
    if (auto& v = _banners->views[static_cast<int>(b)]) v->Hide();
}

void AdmobAdapter::DestroyBanner(Banner b) {
    // A reference, so the reset empties the slot itself; events still on their way from the old
    // view then fail the comparison in CreateBanner.
    auto& v = _banners->views[static_cast<int>(b)];
    if (!v) return;
    v->Destroy();
    v.reset();
}

// Null when there is no banner. A caller that keeps the result keeps the view object alive past
// DestroyBanner, but no longer as the one in the slot.
std::shared_ptr<sdk::BannerView> AdmobAdapter::BannerView(Banner b) const {
    return _banners->views[static_cast<int>(b)];
}

}  // namespace BrimCode::AdsManager
