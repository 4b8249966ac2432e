// The chain run over sources of the test's own: the order it asks them in, which answers become
// attempts of the request, the first ready one shown, a kind with no source passed over with an
// error; and the kinds' names, which tools read orders in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdChain.h"
#include "ads/AdNetworkTestSupport.h"
#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "support/EngineTest.h"

using namespace BrimCode::AdsManager;
using testing_support::TraceText;

namespace {

// Runs the chain against the fake sources that Lookup builds, so a test only fills answers() and
// then reads two results: shown() for what was displayed and Attempts() for what was traced.
class AdChainTest : public testing_support::EngineTest {
protected:
    // The recorder is a member with its own initializer, so it already exists when the constructor
    // body registers it.
    AdChainTest() { engine::Trace::AddSink(trace); }
    ~AdChainTest() override { engine::Trace::RemoveSink(trace); }

    // Each kind answers as `answers` says ("ready", "noFill", "refused", "passed"); absent kinds
    // have no source. A shown source is noted in `shown`.
    static AdSource Lookup(AdSourceKind kind) {
        auto it = answers().find(kind);
        // An empty source is how a kind without a source is represented; the chain is expected to
        // log an error for it and move on.
        if (it == answers().end()) return {};
        AdSource s;
        s.network = "test";
        s.format = SourceKindName(kind);
        // Copied into the lambda, so the source keeps its answer even if the map is changed or
        // cleared later.
        const std::string answer = it->second;
        // An unrecognised answer string ends as no fill, so a misspelt one does not fail by
        // itself.
        s.ready = [answer](const AdRequestValue&) {
            if (answer == "ready") return AdReadiness::Ready();
            if (answer == "refused") return AdReadiness::Refused("switched_off");
            if (answer == "passed") return AdReadiness::Passed();
            return AdReadiness::NoFill();
        };
        s.show = [kind](const AdRequestPtr&, AdShowCall) { shown().push_back(SourceKindName(kind)); };
        return s;
    }
    // Static because Lookup is handed to the chain as a plain function and has no fixture to read
    // from. The map therefore outlives a single test, which is why SetUp clears it.
    static std::map<AdSourceKind, std::string>& answers() {
        static std::map<AdSourceKind, std::string> a;
        return a;
    }
    static std::vector<std::string>& shown() {
        static std::vector<std::string> s;
        return s;
    }
    void SetUp() override {
        answers().clear();
        shown().clear();
    }
    // Gives each attempt as "order format outcome", with the skip reason appended only when there
    // is one, for example "1 maxRewarded refused switched_off" against "1 maxInterstitial
    // no_fill".
    std::vector<std::string> Attempts() const {
        std::vector<std::string> out;
        for (auto& r : trace->records)
            if (TraceText(r, "event") == "attempt")
                out.push_back(TraceText(r, "order") + " " + TraceText(r, "format") + " " + TraceText(r, "outcome") +
                              (TraceText(r, "skipped").empty() ? "" : " " + TraceText(r, "skipped")));
        return out;
    }

    std::shared_ptr<testing_support::AdTraceRecorder> trace = std::make_shared<testing_support::AdTraceRecorder>();
};

TEST_F(AdChainTest, AsksInOrderRecordsWhatWasPassedOverAndShowsTheFirstReadyOne) {
    using K = AdSourceKind;
    // One kind for each possible answer, plus a second ready one at the end to show that the chain
    // stops at the first.
    answers() = {{K::MaxRewarded, "refused"},
                 {K::AdmobRewarded, "passed"},
                 {K::AdmobRewardedInterstitial, "noFill"},
                 {K::InterstitialOnClose, "ready"},
                 {K::GrantWithoutAd, "ready"}};
    const AdRequestPtr request = AdRequests::Open("rewarded", "test", AdCause::Other);
    const auto got = AdChain::Run(
        {K::MaxRewarded, K::AdmobRewarded, K::AdmobRewardedInterstitial, K::InterstitialOnClose, K::GrantWithoutAd},
        request, AdShowCall::InterstitialFor, &Lookup);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, K::InterstitialOnClose);
    EXPECT_EQ(shown(), std::vector<std::string>{"interstitialOnClose"}) << "only the first ready one shows";
    // The passed kind leaves no record and uses up no number, so the third kind asked becomes
    // attempt 2. The ready kind is not listed as an attempt either.
    EXPECT_EQ(Attempts(),
              (std::vector<std::string>{"1 maxRewarded refused switched_off", "2 admobRewardedInterstitial no_fill"}));
}

TEST_F(AdChainTest, NothingReadyShowsNothingAndAKindWithoutASourceIsAnError) {
    using K = AdSourceKind;
    // AdmobInterstitial is left out on purpose, so Lookup returns an empty source for it.
    answers() = {{K::MaxInterstitial, "noFill"}};
    ExpectLog(engine::LogType::Error, "AdChain: no source for admobInterstitial");
    const AdRequestPtr request = AdRequests::Open("interstitial", "test", AdCause::Other);
    EXPECT_FALSE(
        AdChain::Run({K::MaxInterstitial, K::AdmobInterstitial}, request, AdShowCall::GameInterstitial, &Lookup));
    EXPECT_TRUE(shown().empty());
    // The kind without a source appears only in the error log, not among the attempts.
    EXPECT_EQ(Attempts(), std::vector<std::string>{"1 maxInterstitial no_fill"});
}

// A request that has ended (here timed out by the next one) gets no more attempt records.
TEST_F(AdChainTest, AnEndedRequestGetsNoAttempts) {
    using K = AdSourceKind;
    answers() = {{K::MaxInterstitial, "noFill"}};
    const AdRequestPtr first = AdRequests::Open("interstitial", "test", AdCause::Other);
    AdRequests::Open("interstitial", "test", AdCause::Other);
    EXPECT_TRUE(first->ended());
    // The same single noFill source produces one attempt record for a live request in the test
    // above, so the empty list here comes from the request having ended.
    AdChain::Run({K::MaxInterstitial}, first, AdShowCall::GameInterstitial, &Lookup);
    EXPECT_TRUE(Attempts().empty());
}

TEST_F(AdChainTest, EveryKindIsNamedAndReadBackByItsName) {
    // The round trip also proves the names distinct: if two kinds shared one, reading it back
    // could match only one of them.
    for (AdSourceKind kind : kAllSourceKinds) {
        SCOPED_TRACE(SourceKindName(kind));
        EXPECT_EQ(SourceKindFromName(SourceKindName(kind)), kind);
    }
    // Differs from the real name maxRewarded only in the capital R.
    EXPECT_FALSE(SourceKindFromName("maxrewarded").has_value()) << "names are exact";
    EXPECT_FALSE(SourceKindFromName("").has_value());
}

}  // namespace
