// The AdMob manager's two banners: the small banner, which shares its slot with the mediation
// network's banner, and the medium rectangle.
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdmobManagerState.h"
#include "ads/AdsStaticVariable.h"
#include "platform/app/Network.h"

namespace BrimCode::AdsManager {

using namespace admob_detail;

// ---------------------------------------------------------------- banners

AdPosition ToSdkPosition(BannerPosition p) {
    switch (p) {
        case BannerPosition::Bottom:
            return AdPosition::Bottom;
        case BannerPosition::Top:
            return AdPosition::Top;
        case BannerPosition::TopLeft:
            return AdPosition::TopLeft;
        case BannerPosition::TopRight:
            return AdPosition::TopRight;
        case BannerPosition::BottomLeft:
            return AdPosition::BottomLeft;
        case BannerPosition::BottomRight:
            return AdPosition::BottomRight;
        case BannerPosition::Center:
            return AdPosition::Center;
    }
    // Reached only by a value outside the enum, such as 7 cast to BannerPosition, since the
    // enumerators 0 to 6 all return above.
    return AdPosition::Top;
}

namespace {
void HideMaxBanner() { AdLinks::HideMediationBanner(); }
void ShowMaxBanner() { AdLinks::ShowMediationBanner(); }
// Handed to CreateBanner beside the event handler, for both banners. It changes no flag, so a late
// event of a replaced view cannot disturb the state of its successor.
void OnReplacedBanner() { Log(" #AD event of a banner that has been replaced: ignored"); }
constexpr auto kSmall = AdmobAdapter::Banner::Small;
constexpr auto kBig = AdmobAdapter::Banner::Big;
}  // namespace

// Starts a small-banner load unless one is in flight or has succeeded. bannerRequested stays set
// after a successful load, so further calls return early until a failed load clears it in
// OnBannerEvent.
void AdmobManager::RequestBanner() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled()) return;
    if (!S::IsAdmobBannerAllow()) {
        Log("Banner firebase id is false;");
        return;
    }
    AdmobShared& s = Shared();
    if (s.bannerRequested) return;
    const AdPosition position = ToSdkPosition(SmallBannerPosition());
    const AdSize size = AdSize::LandscapeAnchoredAdaptive(AdSize::FullWidth);
    // The handler keeps a Ref rather than the bare pointer, because an event can arrive after the
    // manager is gone and OnBannerEvent tests for that.
    Ref<AdmobManager> self(this);
    s.network.CreateBanner(
        kSmall, BannerID(), size, position, [self](const AdNetworkEvent& e) { OnBannerEvent(self, e); },
        OnReplacedBanner);
    Log(" #Ad_Banners loading.. ");
    s.bannerLoads.Started(BannerID());
    s.network.LoadBanner(kSmall);
    s.bannerRequested = true;
}

// Brings the shared flags in line with the load's outcome, then leaves it to ShowBanner to decide
// which network fills the slot. It is static and works on Shared(), so the flags are kept right
// even when self is gone.
void AdmobManager::OnBannerEvent(Ref<AdmobManager> self, const AdNetworkEvent& e) {
    switch (e.kind) {
        case AdEventKind::Loaded:
            Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_Loaded"); });
            Log(" #AD Handle Banner AdLoaded event received.");
            Shared().bannerLoads.Loaded(BannerID());
            // Must precede ShowBanner, which tests it: with the flag still false that call would
            // count a miss and turn to the mediation banner.
            Shared().bannerLoaded = true;
            ShowBanner();
            break;
        case AdEventKind::LoadFailed:
            Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_Fail"); });
            Log(" #AD Banner Failed event received " + e.error);
            Shared().bannerLoads.Failed(BannerID(), e.error);  // no retry: the slot's rule requests it again
            Shared().bannerLoaded = false;
            // With both flags cleared, the ShowBanner below counts a miss and falls back to
            // mediation, and a later RequestBanner gets past its early return.
            Shared().bannerRequested = false;
            if (self) AdLinks::EnsureMediationManager();
            ShowBanner();
            break;
        case AdEventKind::Paid:
            // The amount is in millionths of the currency unit, so 2500 micros in USD are 0.0025
            // dollars.
            Send_Revenu(AdValue{e.valueMicros, e.currency, 0}, "Banner");
            Log(Format2("Banner view paid {0} {1}.", std::to_string(e.valueMicros), e.currency));
            break;
        case AdEventKind::Impression:
            Log(" #AD Handle Banner Ad Record Impression");
            Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_impression"); });
            break;
        case AdEventKind::Clicked:
            Log("Banner view was clicked.");
            break;
        case AdEventKind::Opened:
            Log(" #AD Banner Ad Opened event received");
            break;
        case AdEventKind::Closed:
            Log(" #AD Banner Ad Closed event received");
            break;
        default:
            break;
    }
}

// Hides both networks' banners first so that the two never share the slot, then shows this
// network's if loaded and the mediation network's otherwise. With the AdMob banner switch off it
// goes straight to mediation and counts nothing.
void AdmobManager::ShowBanner() {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled()) return;
    if (S::IsAdmobBannerAllow()) {
        HideBanner();
        Log(" #ADmob Showing Banner...");
        AdmobShared& s = Shared();
        if (s.network.BannerView(kSmall) && s.bannerLoaded) {
            s.network.ShowBanner(kSmall);
            HideMaxBanner();
            return;
        }
        // From 0, six misses raise the counter to 6 and the seventh makes it 7, which schedules a
        // request and resets it to 1. That seventh miss counts as the first of the next round, so
        // the next request comes at the thirteenth miss.
        if (++s.maxBannerShowCounter > 6) {
            s.maxBannerShowCounter = 1;
            AdmobManager* m = Instance();
            Ref<AdmobManager> ref(m);
            m->RunAfterDelay(
                [ref] {
                    // The manager may be destroyed during the wait. RequestBanner checks the
                    // switches and bannerRequested again, so nothing is loaded if a request has
                    // started meanwhile.
                    if (ref) ref->RequestBanner();
                },
                1.0f);
        }
    }
    ShowMaxBanner();
}

// Leaves bannerLoaded and bannerRequested alone, so a later ShowBanner can bring the same banner
// back without a new load.
void AdmobManager::HideBanner() {
    Log(" #AD _Hide Admob Banner");
    Shared().network.HideBanner(kSmall);
    HideMaxBanner();
}

void AdmobManager::RequestBigBanner() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || isBigRectBannerNotUse || !S::IsBigBannerAllow() ||
        !S::IsAdsEnabled())
        return;
    Log(" <color=yellow> Loading Call To big banner </color> ");
    AdmobShared& s = Shared();
    // Set while a load is in flight and after it succeeds. Callers may therefore call freely;
    // ShowBigRectbanner clears the flag first when it wants a fresh request.
    if (s.bigBannerRequested) return;
    Log(" <color=yellow> #AD Loading... big banner </color> ");
    Ref<AdmobManager> self(this);
    s.network.CreateBanner(
        kBig, BigBannerId(), AdSize::MediumRectangle(), ToSdkPosition(BigBannerPosition()),
        [self](const AdNetworkEvent& e) { OnBigBannerEvent(self, e); }, OnReplacedBanner);
    s.bigBannerLoads.Started(BigBannerId());
    s.network.LoadBanner(kBig);
    s.bigBannerRequested = true;
}

// The manager reference is unnamed because these events touch only the shared state and need no
// live manager.
void AdmobManager::OnBigBannerEvent(Ref<AdmobManager>, const AdNetworkEvent& e) {
    switch (e.kind) {
        case AdEventKind::Loaded: {
            Log(" #AD Big BannerLoaded event received.");
            Shared().bigBannerLoads.Loaded(BigBannerId());
            AdmobShared& sh = Shared();
            sh.bigBannerLoaded = true;
            // Carries out a hide made during loading: show requests the banner, hide sets the
            // flag, and the view is hidden here as soon as it arrives.
            if (sh.isBigRectBannerHideCall) sh.network.HideBanner(kBig);
            Queue([] { AdLinks::FirebaseRegisterEvent("Admob_MRect_Loaded"); });
            break;
        }
        case AdEventKind::LoadFailed:
            Queue([] { AdLinks::FirebaseRegisterEvent("Admob_MRect_Fail"); });
            Log(" #AD  Big Banner Failed To ReceiveAd event received with message: " + e.error);
            Shared().bigBannerLoads.Failed(BigBannerId(), e.error);  // no retry: the next show or hide asks again
            // Reopens RequestBigBanner, which would otherwise return at its check of this flag.
            Shared().bigBannerRequested = false;
            Shared().bigBannerLoaded = false;
            break;
        case AdEventKind::Paid:
            Log(Format2("Banner view paid {0} {1}.", std::to_string(e.valueMicros), e.currency));
            BigBanner_OnPaidEvent(AdValue{e.valueMicros, e.currency, 0});
            break;
        case AdEventKind::Impression:
            Log(" #AD Handle BigBanner Ad Recorded Impression");
            break;
        case AdEventKind::Clicked:
            Log(" #AD Banner view was clicked.");
            break;
        case AdEventKind::Opened:
            Log(" #AD  Big Banner Opened event received");
            break;
        case AdEventKind::Closed:
            Log(" #AD  Big Banner Closed event received");
            break;
        default:
            break;
    }
}

void AdmobManager::ShowBigRectbanner() {
    using S = AdsStaticVariable;
    AdmobManager* m = Instance();
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || m->isBigRectBannerNotUse || AdLinks::AdsBlock()) return;
    Log(" <color=yellow> Show Call Big Banner  </color> ");
    if (!S::IsBigBannerAllow() || !S::IsAdsEnabled()) return;
    Log(" <color=yellow> Show Call Big Banner Allowed </color> ");
    AdmobShared& s = Shared();
    // Cleared before any request, or the Loaded event would hide the very banner being asked for.
    s.isBigRectBannerHideCall = false;
    if (s.network.BannerView(kBig) && s.bigBannerLoaded) {
        Log(" <color=yellow> I'm in Showing big banner </color> ");
        s.network.ShowBanner(kBig);
        return;
    }
    // A request still in flight is replaced by a new one.
    s.bigBannerRequested = false;
    Log(" <color=yellow> Call To Request big banner </color> ");
    // Gets past the early return in RequestBigBanner only because bigBannerRequested was cleared
    // above; that method checks the network and the switches once more.
    m->RequestBigBanner();
}

void AdmobManager::HideBigRectBanner() {
    AdmobShared& s = Shared();
    // Recorded ahead of the early returns, so the hide is remembered even when there is no view
    // yet.
    s.isBigRectBannerHideCall = true;
    // Without a view there is nothing to hide; asking first keeps a hide from making a manager.
    if (!s.network.BannerView(kBig)) return;
    AdmobManager* m = Instance();
    if (AdLinks::AdsBlock() || m->isBigRectBannerNotUse) return;
    Log(" <color=yellow> I'm in Hide big banner </color> ");
    s.network.HideBanner(kBig);
    // Does nothing while a banner is loaded or loading. After a failed load it fetches a new one,
    // which the flag set above keeps hidden on arrival until the next show.
    m->RequestBigBanner();
}

}  // namespace BrimCode::AdsManager
