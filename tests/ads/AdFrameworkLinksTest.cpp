// The handles of the ad components: which are made on first use, which may be absent.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/AppOpenAdLauncher.h"
#include "ads/AppOpenAfterInter.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "ads/ad_break/AdBreakManager.h"
#include "analytics/BrimAnalyticsEventManager.h"

using namespace engine;
using namespace BrimCode::AdsManager;

namespace {

class AdFrameworkLinksTest : public testing_support::AdsTest {};

TEST_F(AdFrameworkLinksTest, FindOrCreateHandlesMakeAnObjectNamedAfterTheClass) {
    // The unit ids are set before ConfigureServices and before the first Instance() call, because
    // the manager made by that call is the one whose ids are checked below.
    build.admob.units.appOpen = "ca-app-pub-0000000000000000/0000000007";
    build.admob.units.appOpenAfterInter = "ca-app-pub-0000000000000000/0000000008";
    ConfigureServices();
    EXPECT_EQ(AdCallController::Instance()->gameObject().name(), "AdCallController");
    EXPECT_EQ(AdmobManager::Instance()->gameObject().name(), "AdmobManager");
    EXPECT_EQ(MaxAdsManager::Instance()->gameObject().name(), "MaxAdsManager");
    EXPECT_EQ(AppOpenAdLauncher::Instance()->gameObject().name(), "AppOpenAdLauncher");
    EXPECT_EQ(LoadingAdScreen::Instance()->gameObject().name(), "LoadingAdScreen");
    EXPECT_EQ(AdmobManager::Instance(), AdmobManager::Instance()) << "made once";
    // A fresh manager's unit settings are the build's.
    EXPECT_EQ(AdmobManager::Instance()->admobAppOpenID, "ca-app-pub-0000000000000000/0000000007");
    EXPECT_EQ(AdmobManager::AdmobAppOpenAfterInterId(), "ca-app-pub-0000000000000000/0000000008");
}

TEST_F(AdFrameworkLinksTest, HandlesThatMayBeAbsent) {
    // Unlike the handles in the test above, these two return null instead of making an object, so
    // callers must be ready for null.
    EXPECT_EQ(BrimCode::AdBreak::AdBreakManager::Instance(), nullptr);
    EXPECT_EQ(BrimCode::Analytics::BrimAnalyticsEventManager::Instance(), nullptr);
    // Adding the component is enough for the handle to find it; no frame has to be stepped first.
    auto* breaks = GameObject::Create("Breaks")->AddComponent<BrimCode::AdBreak::AdBreakManager>();
    EXPECT_EQ(BrimCode::AdBreak::AdBreakManager::Instance(), breaks);
}

TEST_F(AdFrameworkLinksTest, SharedFlagsStartClearOnEveryLaunch) {
    // Each flag is moved away from its starting value first, otherwise the checks after the
    // restart would pass even if nothing had been reset.
    AdmobManager::SetIsInterstialAdPresent(true);
    MaxAdsManager::SetIsInterstialAdPresent(true);
    AppOpenAfterInter::SetIsAppOpenCalled(true);
    int calls = 0;
    // The listener is invoked once to prove it was really attached, so the empty() check after the
    // restart shows that it was dropped, not that it was never added.
    AdCallController::CallAppOpenAfterInter().Add([&] { ++calls; });
    AdCallController::CallAppOpenAfterInter().Invoke();
    EXPECT_EQ(calls, 1);
    // These values are reached through static functions, not through an object the test holds, so
    // the restart itself has to clear them within the same process.
    RestartEngine();
    ConfigureServices();
    EXPECT_FALSE(AdmobManager::IsInterstialAdPresent());
    EXPECT_FALSE(MaxAdsManager::IsInterstialAdPresent());
    EXPECT_FALSE(AppOpenAfterInter::IsAppOpenCalled());
    EXPECT_TRUE(AdCallController::CallAppOpenAfterInter().empty());
    EXPECT_FALSE(AdmobManager::IsBigRectBannerHideCall());
    // No banner has been shown in this test, and the hide call is remembered all the same.
    AdmobManager::HideBigRectBanner();
    EXPECT_TRUE(AdmobManager::IsBigRectBannerHideCall());
}

}  // namespace
