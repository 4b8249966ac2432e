// The first network's banners: the small banner's slot shared with the mediation banner (both
// ways), its re-request rule, and the big banner's show, hide and replaced requests.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/MaxAdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedMax.h"

using namespace engine;
using BrimCode::AdsManager::BannerPosition;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

class AdmobBannerTest : public testing_support::AdNetworkTest {
protected:
    AdmobBannerTest() {
        sim.max.faults.noFill = false;
        sim.max.initLatency = 0.1;
        sim.max.formats["banner"].loadLatency = 0.2;
        sim.admob.formats["banner"].loadLatency = 0.2;
        sim.admob.formats["bigBanner"].loadLatency = 0.5;
        build.max.sdkKey = "key";
        build.max.bannerAdUnitId = "00112233445566aa";
        ConfigureServices();
    }
    // The first network ready (which requests its small banner) and the mediation banner set up.
    void StartBoth() {
        StartInitialised();
        RemoteReady();
        ASSERT_TRUE(StepUntil([] { return MaxAdsManager::_maxInitialized(); }));
        Advance(1.5);
    }
    bool MaxBannerShown() { return hub().maxSimulator().BannerVisible(build.max.bannerAdUnitId); }
    bool AdmobBannerShown() { return Admob::bannerView() && Admob::bannerView()->IsVisible(); }
    // The network's name on the banner's panel of the banner screen, "" when the panel is not shown.
    static std::string PanelText(const std::string& panel) {
        GameObject* go = GameObject::Find(panel);
        if (!go || !go->activeInHierarchy()) return "";
        auto* rt = go->GetComponent<RectTransform>();
        EXPECT_EQ(rt->anchorMin.y, 1.0f) << panel << " sits at the top";
        Transform* label = go->transform().Find("BannerNetworkText");
        return label ? label->gameObject().GetComponent<Text>()->text() : "?";
    }
    bool BigShown() { return Admob::bigBannerView() && Admob::bigBannerView()->IsVisible(); }
};

TEST_F(AdmobBannerTest, TheSlotShowsThisNetworksBannerWhenLoadedElseTheMediationOne) {
    // The first network's banner arrives later than the mediation one: it takes the slot.
    sim.admob.formats["banner"].loadLatency = 3.0;
    ConfigureServices();
    StartBoth();
    EXPECT_TRUE(MaxBannerShown()) << "the mediation banner holds the slot meanwhile";
    EXPECT_FALSE(AdmobBannerShown());
    EXPECT_EQ(PanelText("MaxBanner"), "AppLovin") << "drawn at the top with the serving network's name";
    Advance(2.0);
    ASSERT_TRUE(Admob::IsAdmobBannerLoaded());
    EXPECT_TRUE(AdmobBannerShown());
    EXPECT_FALSE(MaxBannerShown()) << "and is hidden when this one loads";
    EXPECT_EQ(PanelText("AdmobBanner"), "Google AdMob");
    EXPECT_EQ(PanelText("MaxBanner"), "");
    Admob::HideBanner();
    EXPECT_FALSE(AdmobBannerShown());
    EXPECT_FALSE(MaxBannerShown());
    Admob::ShowBanner();
    EXPECT_TRUE(AdmobBannerShown());
}

TEST_F(AdmobBannerTest, AFailedBannerHandsTheSlotToTheMediationBanner) {
    sim.admob.formats["banner"].fillRate = 0;
    ConfigureServices();
    StartBoth();
    EXPECT_FALSE(Admob::IsAdmobBannerRequested());
    EXPECT_FALSE(Admob::IsAdmobBannerLoaded());
    EXPECT_TRUE(MaxBannerShown());
    EXPECT_EQ(Count("load", "banner"), 1) << "no timed retry";
}

TEST_F(AdmobBannerTest, TheSeventhShowWithoutALoadedBannerRequestsItASecondLater) {
    sim.admob.formats["banner"].fillRate = 0;
    ConfigureServices();
    StartBoth();
    const int before = Admob::_maxBannerShowCounter();
    for (int call = before + 1; call <= 6; ++call) Admob::ShowBanner();
    EXPECT_EQ(Admob::_maxBannerShowCounter(), 6);
    Advance(1.5);
    EXPECT_EQ(Count("load", "banner"), 1);
    Admob::ShowBanner();
    EXPECT_EQ(Admob::_maxBannerShowCounter(), 1);
    Advance(0.9);
    EXPECT_EQ(Count("load", "banner"), 1);
    Advance(0.3);
    EXPECT_EQ(Count("load", "banner"), 2);
    EXPECT_TRUE(MaxBannerShown());
}

TEST_F(AdmobBannerTest, BigBannerShowsHidesAndAHideBeforeItsArrivalHidesItOnArrival) {
    {
        engine::ConstructionScope scope;  // the scene's setting, in place before the manager wakes
        engine::GameObject::Create("AdmobManager")->AddComponent<Admob>()->bigBannerPosition = BannerPosition::TopLeft;
    }
    StartAdmob();
    RemoteReady();
    Admob::ShowBigRectbanner();
    EXPECT_TRUE(Admob::IsBigBannerRequested());
    Admob::HideBigRectBanner();
    EXPECT_TRUE(Admob::IsBigRectBannerHideCall());
    Advance(0.6);
    ASSERT_TRUE(Admob::IsBigBannerLoaded());
    EXPECT_FALSE(BigShown()) << "hidden the moment it arrived";
    EXPECT_EQ(Admob::bigBannerView()->position(), sdk::AdPosition::TopLeft);
    EXPECT_EQ(Admob::bigBannerView()->size().width, 300);
    EXPECT_EQ(Admob::bigBannerView()->size().height, 250);
    Admob::ShowBigRectbanner();
    EXPECT_TRUE(BigShown());
    EXPECT_FALSE(Admob::IsBigRectBannerHideCall());
    Admob::HideBigRectBanner();
    EXPECT_FALSE(BigShown());
    EXPECT_EQ(Count("load", "bigBanner"), 1) << "a loaded big banner is not requested again";
}

// A second show before the first big banner has arrived replaces the request; whatever the first
// view reports afterwards concerns a banner that no longer exists.
TEST_F(AdmobBannerTest, AReplacedBigBannerRequestLeavesNoMarkOnItsSuccessor) {
    StartAdmob();
    RemoteReady();
    Admob::ShowBigRectbanner();
    auto first = Admob::bigBannerView();
    Advance(0.3);
    Admob::ShowBigRectbanner();
    auto second = Admob::bigBannerView();
    ASSERT_NE(first, second);
    Advance(0.3);  // the first one's load would be over now
    EXPECT_FALSE(Admob::IsBigBannerLoaded());
    EXPECT_FALSE(second->IsVisible());
    // The first view's events, raised late by the network, are ignored.
    first->OnBannerAdLoaded.Invoke();
    first->OnBannerAdLoadFailed.Invoke(sdk::AdError{3, "late"});
    Step();
    EXPECT_FALSE(Admob::IsBigBannerLoaded());
    EXPECT_TRUE(Admob::IsBigBannerRequested()) << "a late failure of the old view does not cancel the new one";
    Advance(0.3);
    EXPECT_TRUE(Admob::IsBigBannerLoaded());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(Count("load", "bigBanner"), 2);
}

TEST_F(AdmobBannerTest, BigBannerNotInUseIsNeverMadeButAHideIsRecorded) {
    Admob* m = StartAdmob();
    m->isBigRectBannerNotUse = true;
    RemoteReady();
    Admob::ShowBigRectbanner();
    Admob::HideBigRectBanner();
    Advance(1.0);
    EXPECT_FALSE(Admob::bigBannerView());
    EXPECT_TRUE(Admob::IsBigRectBannerHideCall());
    EXPECT_EQ(Count("load", "bigBanner"), 0);
}

// A replaced mediation banner: the old creation's load must not mark the new one loaded.
TEST_F(AdmobBannerTest, AMediationBannerMadeAnewIgnoresItsPredecessorsLoad) {
    sdk::SimulatedMax& net = hub().maxSimulator();
    net.CreateBanner("unit", sdk::MaxBannerPosition::TopCenter);
    int loaded = 0;
    net.Banner.OnAdLoadedEvent.Add([&](std::string, sdk::MaxAdInfo) { ++loaded; });
    Advance(0.1);
    net.DestroyBanner("unit");
    sdk::AdFormatSimulation slow = sim.max.Format("banner");
    slow.loadLatency = 2.0;
    net.SetFormat("banner", slow);
    net.CreateBanner("unit", sdk::MaxBannerPosition::TopCenter);
    net.ShowBanner("unit");
    Advance(0.5);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(net.BannerVisible("unit"));
    Advance(2.0);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(net.BannerVisible("unit"));
}

}  // namespace
