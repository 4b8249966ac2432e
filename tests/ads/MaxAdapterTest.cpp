// The mediation network's adapter: each full-screen callback of the network arrives as one event
// of the common shape, failures with their reason from the one list, each format heard once, and
// nothing delivered to an owner that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ads/AdNetworkTestSupport.h"
#include "ads/MaxAdapter.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "sdk/MaxSdk.h"
#include "sdk/ServiceHub.h"

using namespace engine;
using BrimCode::AdsManager::AdEventKind;
using BrimCode::AdsManager::AdNetworkEvent;
using BrimCode::AdsManager::AdReason;
using BrimCode::AdsManager::MaxAdapter;
using sdk::MaxAdInfo;
using sdk::MaxErrorInfo;

namespace {

// The subscriber is a component on its own game object, so a test can destroy it and see whether
// callbacks still reach it. Full-screen events go to `On`, which also notes the format; banner
// events go to `OnBanner`, which leaves `formats` and the counter alone.
class EventLog : public MonoBehaviour {
public:
    void On(MaxAdapter::Format f, const AdNetworkEvent& e) {
        formats.push_back(f);
        events.push_back(e);
        // The counter lives in the test, because the log's own vectors can't be read once the log
        // is destroyed.
        if (heard) ++*heard;
    }
    void OnBanner(const AdNetworkEvent& e) { events.push_back(e); }
    int* heard = nullptr;  // counts past the owner's end
    std::vector<MaxAdapter::Format> formats;
    std::vector<AdNetworkEvent> events;
};

class MaxAdapterTest : public testing_support::AdNetworkTest {
protected:
    EventLog* NewLog() { return GameObject::Create("EventLog")->AddComponent<EventLog>(); }
    sdk::MaxSdk& max() { return sdk::ServiceHub::Get().max(); }
    MaxAdapter adapter;
};

// Every string differs, so a field copied to the wrong place shows up in the paid event's checks.
const MaxAdInfo kInfo{"unit-info", "REWARDED", "AppLovin", "Hint", 0.0125};

TEST_F(MaxAdapterTest, EachCallbackArrivesAsOneEventOfTheCommonShape) {
    // One network callback and the event it must become. `raise` receives the SDK as an argument,
    // so the table's lambdas need no capture. `reason` is compared for successes too, which carry
    // Watched, and `error` is empty for them.
    struct Case {
        const char* name;
        MaxAdapter::Format format;
        std::function<void(sdk::MaxSdk&)> raise;
        AdEventKind kind;
        AdReason reason;
        const char* error;
    };
    using F = MaxAdapter::Format;
    const Case cases[] = {
        {"loaded", F::Interstitial, [](sdk::MaxSdk& s) { s.Interstitial.OnAdLoadedEvent.Invoke("u", kInfo); },
         AdEventKind::Loaded, AdReason::Watched, ""},
        {"no fill", F::Rewarded,
         [](sdk::MaxSdk& s) {
             // The code picks the reason and both parts go into the text: 204 with "No Fill" gives
             // NothingReady and "Code: 204, Message: No Fill".
             s.Rewarded.OnAdLoadFailedEvent.Invoke("u", MaxErrorInfo{204, "No Fill"});
         },
         AdEventKind::LoadFailed, AdReason::NothingReady, "Code: 204, Message: No Fill"},
        {"offline", F::Interstitial,
         [](sdk::MaxSdk& s) {
             // The same kind of callback as the case above, but code -1009 must turn into
             // NoNetwork rather than NothingReady.
             s.Interstitial.OnAdLoadFailedEvent.Invoke("u", MaxErrorInfo{-1009, "Offline"});
         },
         AdEventKind::LoadFailed, AdReason::NoNetwork, "Code: -1009, Message: Offline"},
        {"opened", F::Rewarded, [](sdk::MaxSdk& s) { s.Rewarded.OnAdDisplayedEvent.Invoke("u", kInfo); },
         AdEventKind::Opened, AdReason::Watched, ""},
        {"failed to show", F::Interstitial,
         [](sdk::MaxSdk& s) {
             // This callback brings both an error and the ad information; the expected reason is
             // DisplayFailed, and the text has the same form as for a failed load.
             s.Interstitial.OnAdDisplayFailedEvent.Invoke("u", MaxErrorInfo{-4205, "No"}, kInfo);
         },
         AdEventKind::ShowFailed, AdReason::DisplayFailed, "Code: -4205, Message: No"},
        {"reward", F::Rewarded,
         [](sdk::MaxSdk& s) {
             s.Rewarded.OnAdReceivedRewardEvent.Invoke("u", sdk::MaxReward{"coins", 1}, kInfo);
         },
         AdEventKind::Reward, AdReason::Watched, ""},
        {"closed", F::Interstitial, [](sdk::MaxSdk& s) { s.Interstitial.OnAdHiddenEvent.Invoke("u", kInfo); },
         AdEventKind::Closed, AdReason::Watched, ""},
        {"paid", F::Rewarded, [](sdk::MaxSdk& s) { s.Rewarded.OnAdRevenuePaidEvent.Invoke("u", kInfo); },
         AdEventKind::Paid, AdReason::Watched, ""},
    };
    EventLog* log = NewLog();
    // One log hears both formats, so the format passed to the handler is what tells them apart,
    // and a callback wired to the wrong format fails the check on `formats[0]`.
    adapter.Subscribe(F::Interstitial, Ref<EventLog>(log), &EventLog::On);
    adapter.Subscribe(F::Rewarded, Ref<EventLog>(log), &EventLog::On);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case, not after it, makes index 0 the current case's event and
        // leaves the last case's event in place after the loop.
        log->events.clear();
        log->formats.clear();
        c.raise(max());
        // An assertion rather than an expectation, since the lines below read index 0.
        ASSERT_EQ(log->events.size(), 1u);
        const AdNetworkEvent& e = log->events[0];
        EXPECT_EQ(log->formats[0], c.format);
        EXPECT_EQ(e.kind, c.kind);
        // The unit is the id passed with the callback, not the name inside the ad information,
        // which arrives as `adUnitName`.
        EXPECT_EQ(e.unit, "u");
        EXPECT_EQ(e.reason, c.reason);
        EXPECT_EQ(e.error, c.error);
    }
    // What the managers' logs, traces and revenue reports read from the network's ad information.
    const AdNetworkEvent& paid = log->events[0];
    // These checks read the event left by the table's last case, so "paid" has to stay last.
    EXPECT_EQ(paid.servedBy, "AppLovin");
    EXPECT_EQ(paid.placement, "Hint");
    EXPECT_EQ(paid.adUnitName, "unit-info");
    EXPECT_EQ(paid.adFormat, "REWARDED");
    EXPECT_DOUBLE_EQ(paid.revenue, 0.0125);
    // `kInfo` holds an amount but no currency, so the adapter itself must fill this in.
    EXPECT_EQ(paid.currency, "USD");
}

TEST_F(MaxAdapterTest, AFormatIsHeardOnceAndNotByAnOwnerThatIsGone) {
    using F = MaxAdapter::Format;
    int heard = 0;
    EventLog* log = NewLog();
    log->heard = &heard;
    adapter.Subscribe(F::Rewarded, Ref<EventLog>(log), &EventLog::On);
    // Subscribing again must change nothing: with two live subscriptions the single loaded
    // callback below would count 2.
    adapter.Subscribe(F::Rewarded, Ref<EventLog>(log), &EventLog::On);
    EXPECT_TRUE(adapter.IsSubscribed(F::Rewarded));
    EXPECT_FALSE(adapter.IsSubscribed(F::Interstitial));
    max().Rewarded.OnAdLoadedEvent.Invoke("u", kInfo);
    max().Interstitial.OnAdLoadedEvent.Invoke("u", kInfo);
    EXPECT_EQ(heard, 1) << "one event for one callback, and none of a format not heard";

    Destroy(&log->gameObject());
    // A step lets the destruction take effect before the network calls back; the one after the
    // callback gives any delivery put off to a later frame its chance to arrive before the count
    // is checked.
    Step();
    max().Rewarded.OnAdLoadedEvent.Invoke("u", kInfo);
    Step();
    EXPECT_EQ(heard, 1);
}

TEST_F(MaxAdapterTest, TheBannersEventsArriveInTheSameShapeHeardOnce) {
    EventLog* log = NewLog();
    // A banner handler takes only the event, as there is no format to tell apart.
    adapter.SubscribeBanner(Ref<EventLog>(log), &EventLog::OnBanner);
    adapter.SubscribeBanner(Ref<EventLog>(log), &EventLog::OnBanner);
    max().Banner.OnAdLoadFailedEvent.Invoke("b", MaxErrorInfo{-1009, "Offline"});
    max().Banner.OnAdCollapsedEvent.Invoke("b", kInfo);
    max().Banner.OnAdRevenuePaidEvent.Invoke("b", kInfo);
    // Three callbacks give three events in the order raised; if the repeated subscription counted,
    // there would be six.
    ASSERT_EQ(log->events.size(), 3u);
    EXPECT_EQ(log->events[0].kind, AdEventKind::LoadFailed);
    // Code -1009 gives the same reason and text for a banner as for an interstitial.
    EXPECT_EQ(log->events[0].reason, AdReason::NoNetwork);
    EXPECT_EQ(log->events[0].error, "Code: -1009, Message: Offline");
    EXPECT_EQ(log->events[1].kind, AdEventKind::Collapsed);
    EXPECT_EQ(log->events[2].kind, AdEventKind::Paid);
    EXPECT_EQ(log->events[2].servedBy, "AppLovin");
}

}  // namespace
