// The AdMob manager's two banners: the small banner, which shares its slot with the mediation
// network's banner, and the medium rectangle.
#include <memory>
#include <string>
#include <type_traits>

#include "ads/AdmobManager.h"
#include "ads/AdmobManagerState.h"
#include "ads/AdsStaticVariable.h"
#include "platform/app/Network.h"
#include "sdk/ServiceHub.h"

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
    return AdPosition::Top;
}

namespace {
void HideMaxBanner() { AdLinks::HideMediationBanner(); }
void ShowMaxBanner() { AdLinks::ShowMediationBanner(); }
// Subscribes `fn` to a banner event so that it runs on the main thread, and only while `view` is
// still the view in `slot`: a view replaced or destroyed while its load was in flight may still
// report, and must not mark its successor as loaded or shown.
template <class... Args>
void OnBannerEvent(ServiceEvent<Args...>& event, const std::shared_ptr<BannerView>& view,
                   std::shared_ptr<BannerView> AdmobShared::*slot,
                   std::type_identity_t<std::function<void(Args...)>> fn) {
    std::weak_ptr<BannerView> weak = view;
    event.Add([weak, slot, fn](Args... args) {
        OnMain([weak, slot, fn, args...] {
            auto v = weak.lock();
            if (!v || v != Shared().*slot) {
                Log(" #AD event of a banner that has been replaced: ignored");
                return;
            }
            fn(args...);
        });
    });
}
}  // namespace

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
    if (s.bannerView) {
        s.bannerView->Destroy();
        s.bannerView.reset();
    }
    const AdSize size = AdSize::LandscapeAnchoredAdaptive(AdSize::FullWidth);
    s.bannerView = ServiceHub::Get().admob().CreateBannerView(BannerID(), size, position);
    ListenBannerAdEvents();
    Log(" #Ad_Banners loading.. ");
    s.bannerLoads.Started(BannerID());
    s.bannerView->LoadAd(AdRequest{});
    s.bannerRequested = true;
}

void AdmobManager::ListenBannerAdEvents() {
    AdmobShared& s = Shared();
    if (!s.bannerView) return;
    auto& view = s.bannerView;
    auto slot = &AdmobShared::bannerView;
    Ref<AdmobManager> self(this);
    OnBannerEvent<>(view->OnBannerAdLoaded, view, slot, [] {
        Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_Loaded"); });
        Log(" #AD Handle Banner AdLoaded event received.");
        Shared().bannerLoads.Loaded(BannerID());
        Shared().bannerLoaded = true;
        ShowBanner();
    });
    OnBannerEvent<AdError>(view->OnBannerAdLoadFailed, view, slot, [self](AdError e) {
        Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_Fail"); });
        Log(" #AD Banner Failed event received " + e.GetMessage());
        Shared().bannerLoads.Failed(BannerID(), e.GetMessage());  // no retry: the slot's rule requests it again
        Shared().bannerLoaded = false;
        Shared().bannerRequested = false;
        if (self) AdLinks::EnsureMediationManager();
        ShowBanner();
    });
    OnBannerEvent<AdValue>(view->OnAdPaid, view, slot, [](AdValue v) {
        Send_Revenu(v, "Banner");
        Log(Format2("Banner view paid {0} {1}.", std::to_string(v.Value), v.CurrencyCode));
    });
    OnBannerEvent<>(view->OnAdImpressionRecorded, view, slot, [] {
        Log(" #AD Handle Banner Ad Record Impression");
        Queue([] { AdLinks::FirebaseRegisterEvent("Admob_Baner_impression"); });
    });
    OnBannerEvent<>(view->OnAdClicked, view, slot, [] { Log("Banner view was clicked."); });
    OnBannerEvent<>(view->OnAdFullScreenContentOpened, view, slot, [] { Log(" #AD Banner Ad Opened event received"); });
    OnBannerEvent<>(view->OnAdFullScreenContentClosed, view, slot, [] { Log(" #AD Banner Ad Closed event received"); });
}

void AdmobManager::ShowBanner() {
    using S = AdsStaticVariable;
    if (S::IsAllAdsRemoved() || !S::IsBannerAllow() || !S::IsAdsEnabled()) return;
    if (S::IsAdmobBannerAllow()) {
        HideBanner();
        Log(" #ADmob Showing Banner...");
        AdmobShared& s = Shared();
        if (s.bannerView && s.bannerLoaded) {
            s.bannerView->Show();
            HideMaxBanner();
            return;
        }
        if (++s.maxBannerShowCounter > 6) {
            s.maxBannerShowCounter = 1;
            AdmobManager* m = Instance();
            Ref<AdmobManager> ref(m);
            m->RunAfterDelay(
                [ref] {
                    if (ref) ref->RequestBanner();
                },
                1.0f);
        }
    }
    ShowMaxBanner();
}

void AdmobManager::HideBanner() {
    Log(" #AD _Hide Admob Banner");
    if (Shared().bannerView) Shared().bannerView->Hide();
    HideMaxBanner();
}

void AdmobManager::RequestBigBanner() {
    using S = AdsStaticVariable;
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || isBigRectBannerNotUse || !S::IsBigBannerAllow() ||
        !S::IsAdsEnabled())
        return;
    Log(" <color=yellow> Loading Call To big banner </color> ");
    AdmobShared& s = Shared();
    if (s.bigBannerRequested) return;
    Log(" <color=yellow> #AD Loading... big banner </color> ");
    if (s.bigBannerView) {
        s.bigBannerView->Destroy();
        s.bigBannerView.reset();
    }
    s.bigBannerView = ServiceHub::Get().admob().CreateBannerView(BigBannerId(), AdSize::MediumRectangle(),
                                                                 ToSdkPosition(BigBannerPosition()));
    ListenToBigBannerAdEvents();
    s.bigBannerLoads.Started(BigBannerId());
    s.bigBannerView->LoadAd(AdRequest{});
    s.bigBannerRequested = true;
}

void AdmobManager::ListenToBigBannerAdEvents() {
    AdmobShared& s = Shared();
    if (!s.bigBannerView) return;
    auto& view = s.bigBannerView;
    auto slot = &AdmobShared::bigBannerView;
    OnBannerEvent<>(view->OnBannerAdLoaded, view, slot, [] {
        Log(" #AD Big BannerLoaded event received.");
        Shared().bigBannerLoads.Loaded(BigBannerId());
        AdmobShared& sh = Shared();
        sh.bigBannerLoaded = true;
        if (sh.isBigRectBannerHideCall) sh.bigBannerView->Hide();
        Queue([] { AdLinks::FirebaseRegisterEvent("Admob_MRect_Loaded"); });
    });
    OnBannerEvent<AdError>(view->OnBannerAdLoadFailed, view, slot, [](AdError e) {
        Queue([] { AdLinks::FirebaseRegisterEvent("Admob_MRect_Fail"); });
        Log(" #AD  Big Banner Failed To ReceiveAd event received with message: " + e.GetMessage());
        Shared().bigBannerLoads.Failed(BigBannerId(), e.GetMessage());  // no retry: the next show or hide asks again
        Shared().bigBannerRequested = false;
        Shared().bigBannerLoaded = false;
    });
    OnBannerEvent<AdValue>(view->OnAdPaid, view, slot, [](AdValue v) {
        Log(Format2("Banner view paid {0} {1}.", std::to_string(v.Value), v.CurrencyCode));
        BigBanner_OnPaidEvent(v);
    });
    OnBannerEvent<>(view->OnAdImpressionRecorded, view, slot,
                    [] { Log(" #AD Handle BigBanner Ad Recorded Impression"); });
    OnBannerEvent<>(view->OnAdClicked, view, slot, [] { Log(" #AD Banner view was clicked."); });
    OnBannerEvent<>(view->OnAdFullScreenContentOpened, view, slot,
                    [] { Log(" #AD  Big Banner Opened event received"); });
    OnBannerEvent<>(view->OnAdFullScreenContentClosed, view, slot,
                    [] { Log(" #AD  Big Banner Closed event received"); });
}

void AdmobManager::ShowBigRectbanner() {
    using S = AdsStaticVariable;
    AdmobManager* m = Instance();
    if (!Network::IsReachable() || S::IsAllAdsRemoved() || m->isBigRectBannerNotUse || AdLinks::AdsBlock()) return;
    Log(" <color=yellow> Show Call Big Banner  </color> ");
    if (!S::IsBigBannerAllow() || !S::IsAdsEnabled()) return;
    Log(" <color=yellow> Show Call Big Banner Allowed </color> ");
    AdmobShared& s = Shared();
    s.isBigRectBannerHideCall = false;
    if (s.bigBannerView && s.bigBannerLoaded) {
        Log(" <color=yellow> I'm in Showing big banner </color> ");
        s.bigBannerView->Show();
        return;
    }
    // A request still in flight is replaced by a new one.
    s.bigBannerRequested = false;
    Log(" <color=yellow> Call To Request big banner </color> ");
    m->RequestBigBanner();
}

void AdmobManager::HideBigRectBanner() {
    AdmobShared& s = Shared();
    s.isBigRectBannerHideCall = true;
    // Without a view there is nothing to hide; asking first keeps a hide from making a manager.
    if (!s.bigBannerView) return;
    AdmobManager* m = Instance();
    if (AdLinks::AdsBlock() || m->isBigRectBannerNotUse) return;
    Log(" <color=yellow> I'm in Hide big banner </color> ");
    s.bigBannerView->Hide();
    m->RequestBigBanner();
}

}  // namespace BrimCode::AdsManager
