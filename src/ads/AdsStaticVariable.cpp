/*
 * Answers whether ads may be requested or shown, from two separate sources: remote switches and
 * purchase flags in the player preferences. The remote getters pass their id to Switch, which
 * picks between the live value and the table's fallback; the ad-break delay follows the same rule
 * with a number. IsInterAllow joins several switches with network reachability but does not look
 * at purchases, so a caller has to ask for those separately. A purchase writes both flags before
 * the banners are hidden, which closes the gates that test them.
 */
#include "ads/AdsStaticVariable.h"

#include "ads/AdLinks.h"
#include "ads/RemoteSwitch.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/app/Network.h"
#include "platform/core/PerRun.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "services/PrefKeys.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

namespace {

using Id = RemoteSwitchId;

// A live read of the switch's key once the remote configuration is usable, else its not-ready
// value; both come from the one table of switches.
bool Switch(Id id) {
    const RemoteSwitch& s = RemoteSwitch::Get(id);
    // The fallback is stored as a number in the table: 0 reads as false and anything else as true.
    if (!Analytics::AnalyticsReadiness::FirebaseInitialized()) return s.notReady != 0;
    return ServiceHub::Get().remoteConfig().GetValue(s.key).BooleanValue();
}

// PerRun is asked by type alone, so wrapping the event in a type of its own keeps it apart from
// any other ServiceEvent<> held that way.
struct FullScreenAdClose {
    ServiceEvent<> hook;
};

}  // namespace

float AdsStaticVariable::InterBreakTimeDelay() {
    const RemoteSwitch& s = RemoteSwitch::Get(Id::InterBreakTimeDelay);
    // The same table field that Switch reads as a yes or no is here a number of seconds.
    if (!Analytics::AnalyticsReadiness::FirebaseInitialized()) return static_cast<float>(s.notReady);
    return static_cast<float>(ServiceHub::Get().remoteConfig().GetValue(s.key).DoubleValue());
}

bool AdsStaticVariable::IsAllInterAllow() { return Switch(Id::IsAllInterAllow); }
bool AdsStaticVariable::IsAdmobInterAllow() { return Switch(Id::IsAdmobInterAllow); }
bool AdsStaticVariable::IsMaxInterAllow() { return Switch(Id::IsMaxInterAllow); }
bool AdsStaticVariable::IsAdsEnabled() { return Switch(Id::IsAdsEnabled); }
bool AdsStaticVariable::IsAdBreakEnable() { return Switch(Id::IsAdBreakEnable); }
bool AdsStaticVariable::InternetCheckPopup() { return Switch(Id::InternetCheckPopup); }
bool AdsStaticVariable::EnablePubScale() { return Switch(Id::EnablePubScale); }
bool AdsStaticVariable::IsEnableRewardBtn() { return Switch(Id::IsEnableRewardBtn); }
bool AdsStaticVariable::IsRewardOnInter() { return Switch(Id::IsRewardOnInter); }
bool AdsStaticVariable::IsAdmobPaidEventAllow() { return Switch(Id::IsAdmobPaidEventAllow); }
bool AdsStaticVariable::IsBannerPaidEventAllow() { return Switch(Id::IsBannerPaidEventAllow); }
bool AdsStaticVariable::IsBigBannerPaidEventAllow() { return Switch(Id::IsBigBannerPaidEventAllow); }
bool AdsStaticVariable::IsMenuInter1Show() { return Switch(Id::IsMenuInter1Show); }
bool AdsStaticVariable::IsMenuInter2Show() { return Switch(Id::IsMenuInter2Show); }
bool AdsStaticVariable::IsMenuInter3Show() { return Switch(Id::IsMenuInter3Show); }
bool AdsStaticVariable::IsShufflingInter() { return Switch(Id::IsShufflingInter); }
bool AdsStaticVariable::IsShufflingRewardedVideoInter() { return Switch(Id::IsShufflingRewardedVideoInter); }
bool AdsStaticVariable::IsAppOpenAllow() { return Switch(Id::IsAppOpenAllow); }
bool AdsStaticVariable::IsAppOpenAfterInter() { return Switch(Id::IsAppOpenAfterInter); }
bool AdsStaticVariable::IsBigBannerAllow() { return Switch(Id::IsBigBannerAllow); }
bool AdsStaticVariable::IsBannerAllow() { return Switch(Id::IsBannerAllow); }
bool AdsStaticVariable::IsAdmobBannerAllow() { return Switch(Id::IsAdmobBannerAllow); }
bool AdsStaticVariable::IsMaxBannerAllow() { return Switch(Id::IsMaxBannerAllow); }
bool AdsStaticVariable::IsMaxRewardedAllow() { return Switch(Id::IsMaxRewardedAllow); }
bool AdsStaticVariable::IsAdmobRewardedAllow() { return Switch(Id::IsAdmobRewardedAllow); }
bool AdsStaticVariable::IsAdmobRewardedInterAllow() { return Switch(Id::IsAdmobRewardedInterAllow); }

bool AdsStaticVariable::IsInterAllow() {
    if (!Network::IsReachable()) return false;
    if (!IsAllInterAllow()) return false;
    // Closes the gate only when both networks are off. With AdMob off and MAX on it stays open, so
    // true does not say which network may serve; callers still need that network's own switch.
    if (!IsAdmobInterAllow() && !IsMaxInterAllow()) return false;
    return IsAdsEnabled();
}

// A missing key reads as 0, so ads count as not removed until a purchase stores 1.
bool AdsStaticVariable::IsAllAdsRemoved() { return PlayerPrefs::GetInt(PrefKeys::RemoveAllAdsPurchased, 0) == 1; }

bool AdsStaticVariable::IsFullScreenAdsRemoved() {
    return AdLinks::AdsBlock() || PlayerPrefs::GetInt(PrefKeys::RemoveAdsPurchased, 0) == 1;
}

// Sets both flags because the two queries read different keys: IsAllAdsRemoved gates the banners,
// IsFullScreenAdsRemoved the full-screen ads.
void AdsStaticVariable::PurchaseRemoveAdsSuccessful() {
    PlayerPrefs::SetInt(PrefKeys::RemoveAdsPurchased, 1);
    PlayerPrefs::SetInt(PrefKeys::RemoveAllAdsPurchased, 1);
    // A paid purchase must not wait for the next pause or quit to reach the disk; saved with the
    // price it was paid for.
    PlayerPrefs::Commit();
    // Comes after the flags are stored: a small banner that finishes loading later reaches
    // ShowBanner, which now returns at IsAllAdsRemoved instead of showing it again.
    AdLinks::HideAllBanners();
}

ServiceEvent<>& AdsStaticVariable::OnFullScreenAdClose() { return PerRun<FullScreenAdClose>().hook; }

}  // namespace BrimCode::AdsManager
