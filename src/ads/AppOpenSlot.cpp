/*
 * Wraps the adapter's load, listen and show calls for one placement and filters what comes back.
 * The owner calls Load, passes the answered ad to Hold, and may then Show it; Drop ends its time
 * in the slot. The callbacks reach the slot through a weak pointer to its shared State, so they
 * can tell whether the slot still exists and which ad it holds without keeping either alive.
 */
#include "ads/AppOpenSlot.h"

#include "ads/AdLinks.h"
#include "ads/AdMainThread.h"
#include "ads/AdTrace.h"
#include "ads/AdmobAdapter.h"
#include "ads/AdmobManager.h"

namespace BrimCode::AdsManager {

using namespace sdk;

namespace {
constexpr const char* kNetwork = "admob";
constexpr const char* kFormat = "appOpen";

// Writes the amount in micros as it stands: a value of 2500 in USD gives "App open ad paid 2500
// USD."
std::string PaidLine(const AdValue& v) {
    std::string line = "App open ad paid {0} {1}.";
    line.replace(line.find("{0}"), 3, std::to_string(v.Value));
    line.replace(line.find("{1}"), 3, v.CurrencyCode);
    return line;
}
}  // namespace

AppOpenSlot::AppOpenSlot(const char* placement, bool logsEvents) : placement_(placement), logsEvents_(logsEvents) {}

void AppOpenSlot::Load(const std::string& unit, LoadAnswer answer) {
    // State serves as the sign of life: once the slot and its State are gone the weak pointer
    // expires and the predicate turns false. Load leaves the held ad alone, so the owner drops it
    // first.
    const std::weak_ptr<State> slot = state_;
    AdmobAdapter::LoadAppOpen(
        unit, [slot] { return !slot.expired(); }, std::move(answer));
}

void AppOpenSlot::Hold(std::shared_ptr<FullScreenAd> ad, const std::string& unit, Handlers handlers) {
    // Overwrites the pointer without destroying a previous ad; both owners empty the slot before
    // they request a new one.
    state_->ad = ad;
    state_->unit = unit;
    const std::weak_ptr<State> slot = state_;
    // Weak, because a listener holding its own ad strongly could keep that ad alive after Drop.
    const std::weak_ptr<FullScreenAd> weak = ad;
    const bool logs = logsEvents_;
    const char* placement = placement_;
    AdmobAdapter::ListenAppOpen(*ad, unit, [slot, weak, handlers, logs, placement, unit](const AdNetworkEvent& e) {
        // Opened, closed and failed-to-show reach the placement only while this slot still holds
        // the ad that raised them.
        const auto mine = [&] {
            // If ad A was dropped and B is now held, a late close from A compares unequal and is
            // ignored, so it cannot reset the flags that belong to B.
            const auto s = slot.lock();
            const auto held = weak.lock();
            return s && held && held == s->ad;
        };
        switch (e.kind) {
            case AdEventKind::Opened:
                if (mine()) handlers.opened();
                break;
            case AdEventKind::Closed:
                if (mine()) handlers.closed();
                break;
            case AdEventKind::ShowFailed:
                if (mine()) handlers.failedToShow(AdError{e.errorCode, e.error});
                break;
            case AdEventKind::Impression:
                if (logs) AdLinks::DebugLogs("App open ad recorded an impression.");
                break;
            case AdEventKind::Clicked:
                if (logs) AdLinks::DebugLogs("App open ad recorded a click.");
                break;
            // Deliberately without mine(): the payment counts even when the ad has left the slot.
            // The captured unit is used because State may by now name a later ad's unit.
            case AdEventKind::Paid: {
                const AdValue v{e.valueMicros, e.currency, 0};
                if (logs) AdLinks::DebugLogs(PaidLine(v));
                AdTrace::Record("paid", kNetwork, kFormat, unit, placement,
                                {{"valueMicros", std::int64_t{v.Value}}, {"currency", v.CurrencyCode}});
                AdmobManager::Send_Revenu(v, "AppOpen");
                break;
            }
            default:
                break;
        }
    });
}

// The unit stays stored, and calling this on an empty slot does nothing.
void AppOpenSlot::Drop() {
    if (!state_->ad) return;
    state_->ad->Destroy();
    state_->ad.reset();
}

void AppOpenSlot::Show() {
    // Needs a held ad, which both owners check first. Recording before the call puts "show" ahead
    // of any event the showing raises.
    AdTrace::Record("show", kNetwork, kFormat, state_->unit, placement_);
    AdmobAdapter::ShowAppOpen(*state_->ad);
}

}  // namespace BrimCode::AdsManager
