// The held app-open ad both placements share: only the ad the slot holds now reaches the
// placement's handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AppOpenSlot.h"
#include "sdk/ServiceTestSupport.h"

using namespace BrimCode::AdsManager;

namespace {

class FakeAd final : public sdk::FullScreenAd {
public:
    sdk::AdFormat format() const override { return sdk::AdFormat::AppOpen; }
    const std::string& unitId() const override { return unit; }
    bool CanShowAd() const override { return true; }
    void Show() override { ++shows; }
    void Show(std::function<void(sdk::AdReward)>) override { ++shows; }
    void Destroy() override { destroyed = true; }
    std::string GetResponseInfo() const override { return ""; }
    std::string unit = "unit";
    int shows = 0;
    bool destroyed = false;
};

class AppOpenSlotTest : public testing_support::ServicesTest {
protected:
    // Each handler appends one word to `heard`, so a single vector checks both which events
    // arrived and in what order.
    AppOpenSlot::Handlers Record() {
        return {[this] { heard.push_back("opened"); }, [this] { heard.push_back("closed"); },
                [this](const sdk::AdError& e) { heard.push_back("failed " + e.GetMessage()); }};
    }
    std::vector<std::string> heard;
};

TEST_F(AppOpenSlotTest, OnlyTheHeldAdsEventsReachThePlacement) {
    // The test keeps its own shared pointers, so both ads can still be inspected and raise events
    // after the slot drops them or ends.
    auto first = std::make_shared<FakeAd>();
    auto second = std::make_shared<FakeAd>();
    {
        AppOpenSlot slot("resume", false);
        slot.Hold(first, "unit", Record());
        slot.Show();
        first->OnAdFullScreenContentOpened.Invoke();
        EXPECT_EQ(first->shows, 1);

        slot.Drop();
        EXPECT_TRUE(first->destroyed);
        EXPECT_FALSE(slot.ad());
        slot.Hold(second, "unit", Record());
        first->OnAdFullScreenContentClosed.Invoke();  // a replaced ad still reporting
        // A default error has an empty message here, hence the expected entry "failed " with its
        // trailing space.
        second->OnAdFullScreenContentFailed.Invoke(sdk::AdError{});
        second->OnAdFullScreenContentClosed.Invoke();
        EXPECT_EQ(heard, (std::vector<std::string>{"opened", "failed ", "closed"}));
    }
    second->OnAdFullScreenContentClosed.Invoke();  // the slot is gone
    // Still the three entries from before; a late close that got through would make four.
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
