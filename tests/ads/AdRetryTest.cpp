// The machinery every ad format's loads share: the retry back-off and the delayed call in game or
// real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdDelay.h"
#include "ads/AdRetry.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "support/EngineTest.h"

using namespace BrimCode::AdsManager;

namespace {

// The waits of `failures` failed loads in a row, after one successful load when `loadFirst`.
std::vector<float> Waits(const AdRetryPolicy& p, int failures, bool loadFirst = false) {
    // The guard starts fresh for each call, so a row's waits depend only on its policy and on
    // whether a load came first.
    AdRetry r(p);
    // Loaded() comes before the first failure, so the row's first wait already shows what a
    // successful load does to the counter.
    if (loadFirst) r.Loaded();
    std::vector<float> waits;
    for (int i = 0; i < failures; ++i) waits.push_back(r.Failed());
    return waits;
}

// Each row of numbers can be traced by hand. A wait is 2 to the power of the exponent, held at the
// second field. The exponent then rises by one, and once past the third field it goes to the
// fourth. For {3, 6, 8, 5, 3} the exponents run 3, 4, 5, 6, 7, 8 and then 5, which gives 8, 16,
// 32, 64, 64, 64, 32. With fixed waits the counter runs 3, 4, 5, 6, so the fourth wait is 50; it
// then restarts at 1, and five waits of 20 pass before the next 50.
TEST(AdRetryTest, EachNetworksTableGivesItsSequenceOfWaits) {
    struct Case {
        const char* name;
        AdRetryPolicy policy;
        bool loadFirst;
        std::vector<float> waits;
    };
    const Case cases[] = {
        // cap 4 and an exponent that never falls below 4: always 16 s
        {"capped below its start", {4, 4, 9, 5, 4, AdTimeBase::Real}, false, {16, 16, 16, 16, 16, 16, 16, 16}},
        {"grows to its cap, wraps to its start",
         {4, 7, 9, 4, 4, AdTimeBase::Real},
         false,
         {16, 32, 64, 128, 128, 128, 16, 32}},
        {"wraps above its start",
         {3, 6, 8, 5, 3, AdTimeBase::Real},
         false,
         {8, 16, 32, 64, 64, 64, 32, 64, 64, 64, 32}},
        {"grows without wrapping, held at its cap",
         {4, 8, 8, 8, 2, AdTimeBase::Game},
         false,
         {16, 32, 64, 128, 256, 256}},
        {"a load sets the exponent back", {4, 8, 8, 8, 2, AdTimeBase::Game}, true, {4, 8, 16}},
        {"a short cycle", {4, 6, 6, 4, 4, AdTimeBase::Game}, false, {16, 32, 64, 16, 32, 64}},
        {"fixed waits, a long one every time the counter reaches its mark",
         {3, 0, 6, 1, std::nullopt, AdTimeBase::Real, 20, 50},
         false,
         {20, 20, 20, 50, 20, 20, 20, 20, 20, 50}},
        {"a load that leaves the counter alone",
         {3, 0, 6, 1, std::nullopt, AdTimeBase::Real, 20, 50},
         true,
         {20, 20, 20, 50}},
    };
    // The row's own length sets how many failures are played, so a sequence can be made longer
    // without touching this loop.
    for (const Case& c : cases)
        EXPECT_EQ(Waits(c.policy, static_cast<int>(c.waits.size()), c.loadFirst), c.waits) << c.name;
}

TEST(AdRetryTest, RestartGoesBackToTheValueOfASuccessfulLoad) {
    AdRetry r(AdRetryPolicy{4, 7, 9, 4, 4, AdTimeBase::Real});
    r.Failed();
    r.Failed();
    // The exponent is raised after each wait is worked out: two failures from 4 leave it at 6,
    // although the last wait used 5.
    EXPECT_EQ(r.exponent(), 6);
    r.Restart();
    EXPECT_EQ(r.exponent(), 4);
    EXPECT_EQ(r.Delay(), 16);
}

class Host : public engine::MonoBehaviour {};

// The fixture holds a host for the delayed calls and a list of the names of those that ran, in the
// order they ran.
class AdDelayTest : public testing_support::EngineTest {
protected:
    AdDelayTest() {
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
        Step();  // drain anything an earlier test left in the process-wide queue
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    // The expectation covers only the hand-over, which is accepted even for an inactive host;
    // whether the action ran is read from `ran`. The action keeps the bare `name` pointer, so pass
    // a string literal or something else that outlives the wait.
    void After(AdTimeBase base, float seconds, const char* name, bool skipWhenInactive = false) {
        EXPECT_TRUE(AdDelay::RunAfterDelay(
            *host, [this, name] { ran.push_back(name); }, seconds, base, skipWhenInactive));
    }
    Host* host = nullptr;
    std::vector<std::string> ran;
};

TEST_F(AdDelayTest, GameTimeWaitsStandStillWhileTheGameIsPausedRealTimeWaitsDoNot) {
    After(AdTimeBase::Game, 2, "game");
    After(AdTimeBase::Real, 2, "real");
    engine::Time::SetTimeScale(0.0f);
    Advance(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
    engine::Time::SetTimeScale(1.0f);
    Advance(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"real", "game"}));
}

// The two advances add up to 1.1 s, so the hand-over and its frame have to fit in the 0.1 s beyond
// the wait itself.
TEST_F(AdDelayTest, TheWaitStartsAfterTheHandOverAndOneFrame) {
    After(AdTimeBase::Real, 1, "real");
    Advance(0.9);
    EXPECT_TRUE(ran.empty());
    Advance(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
}

TEST_F(AdDelayTest, AHostGoneOrInactiveByTheHandOverRunsNothing) {
    After(AdTimeBase::Real, 1, "quiet", true);
    host->gameObject().SetActive(false);
    Advance(2);
    EXPECT_TRUE(ran.empty());

    // The expected error is registered only now, after the quiet case has run its course without
    // announcing one.
    ExpectLog(engine::LogType::Error, "is inactive");
    After(AdTimeBase::Real, 1, "loud");
    Advance(2);
    EXPECT_TRUE(ran.empty());

    host->gameObject().SetActive(true);
    After(AdTimeBase::Real, 1, "gone");
    engine::Destroy(&host->gameObject());
    Advance(2);
    EXPECT_TRUE(ran.empty());
}

TEST_F(AdDelayTest, WithoutADispatcherNothingIsHandedOver) {
    engine::Destroy(&BrimCode::MethodDispatcher::MainThreadDispatcher::Instance()->gameObject());
    Step();
    // Called directly because After() expects the hand-over to succeed.
    EXPECT_FALSE(AdDelay::RunAfterDelay(
        *host, [this] { ran.push_back("x"); }, 0.5f, AdTimeBase::Game));
    Advance(1);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
