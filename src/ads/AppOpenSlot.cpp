#include "ads/AppOpenSlot.h"

#include "ads/AdLinks.h"
#include "ads/AdMainThread.h"
#include "ads/AdTrace.h"
#include "ads/AdmobManager.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace sdk;

namespace {
constexpr const char* kNetwork = "admob";
constexpr const char* kFormat = "appOpen";

std::string PaidLine(const AdValue& v) {
    std::string line = "App open ad paid {0} {1}.";
    line.replace(line.find("{0}"), 3, std::to_string(v.Value));
    line.replace(line.find("{1}"), 3, v.CurrencyCode);
    return line;
}
}  // namespace

AppOpenSlot::AppOpenSlot(const char* placement, bool logsEvents) : placement_(placement), logsEvents_(logsEvents) {}

void AppOpenSlot::Load(const std::string& unit, LoadAnswer answer) {
    const std::weak_ptr<State> slot = state_;
    ServiceHub::Get().admob().Load(AdFormat::AppOpen, unit, AdRequest{},
                                   [slot, answer](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                       AdMainThread::Run([slot, answer, ad, error] {
                                           if (!slot.expired()) answer(ad, error);
                                       });
                                   });
}

void AppOpenSlot::Hold(std::shared_ptr<FullScreenAd> ad, const std::string& unit, Handlers handlers) {
    state_->ad = ad;
    state_->unit = unit;
    const std::weak_ptr<State> slot = state_;
    const std::weak_ptr<FullScreenAd> weak = ad;
    // Runs `fn` on the main thread while this slot still holds the ad that raised the event.
    auto mine = [slot, weak](std::function<void()> fn) {
        AdMainThread::Run([slot, weak, fn = std::move(fn)] {
            const auto s = slot.lock();
            const auto held = weak.lock();
            if (s && held && held == s->ad) fn();
        });
    };
    ad->OnAdFullScreenContentOpened.Add([mine, h = handlers.opened] { mine(h); });
    ad->OnAdFullScreenContentClosed.Add([mine, h = handlers.closed] { mine(h); });
    ad->OnAdFullScreenContentFailed.Add([mine, h = handlers.failedToShow](AdError e) { mine([h, e] { h(e); }); });
    const bool logs = logsEvents_;
    const char* placement = placement_;
    if (logs) {
        ad->OnAdImpressionRecorded.Add(
            [] { AdMainThread::Run([] { AdLinks::DebugLogs("App open ad recorded an impression."); }); });
        ad->OnAdClicked.Add([] { AdMainThread::Run([] { AdLinks::DebugLogs("App open ad recorded a click."); }); });
    }
    ad->OnAdPaid.Add([logs, placement, unit](AdValue v) {
        AdMainThread::Run([logs, placement, unit, v] {
            if (logs) AdLinks::DebugLogs(PaidLine(v));
            AdTrace::Record("paid", kNetwork, kFormat, unit, placement,
                            {{"valueMicros", std::int64_t{v.Value}}, {"currency", v.CurrencyCode}});
            AdmobManager::Send_Revenu(v, "AppOpen");
        });
    });
}

void AppOpenSlot::Drop() {
    if (!state_->ad) return;
    state_->ad->Destroy();
    state_->ad.reset();
}

void AppOpenSlot::Show() {
    AdTrace::Record("show", kNetwork, kFormat, state_->unit, placement_);
    state_->ad->Show();
}

}  // namespace BrimCode::AdsManager
