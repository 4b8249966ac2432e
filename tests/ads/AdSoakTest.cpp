// An hour of play against both networks while each fails a third of its loads and shows: the
// player asks for rewarded videos and interstitials at seeded moments (sometimes from a frozen
// shop, sometimes closing the ad early), and the remote switches move the rewarded requests onto
// interstitials, then refuse interstitials for a while, then shuffle the rewarded requests with
// the first network's rewarded interstitial. Every reward must have one cause and
// be granted once; nothing may leave the game frozen, wait longer than the retry cap, or show an
// ad object twice.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

#include "ads/AdNetworkTestSupport.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "sdk/SimulatedAdScreen.h"

using namespace engine;
using BrimCode::AdsManager::MaxAdsManager;
using sdk::SimulatedAdScreen;
using testing_support::TraceText;

namespace {

// The "ad" records of the game and the "ad_sdk" records of the simulated networks, in order.
class SoakRecorder final : public TraceSink {
public:
    void Write(const TraceRecord& r) override {
        if (r.kind == "ad" || r.kind == "ad_sdk") records.push_back(r);
    }
    std::vector<TraceRecord> records;
};

bool Flag(const TraceRecord& r, const std::string& field) {
    for (auto& [name, v] : r.fields)
        if (name == field)
            if (auto* b = std::get_if<bool>(&v)) return *b;
    return false;
}

double Number(const TraceRecord& r, const std::string& field) {
    for (auto& [name, v] : r.fields)
        if (name == field) {
            if (auto* d = std::get_if<double>(&v)) return *d;
            if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        }
    return -1;
}

// The cause of a grant: the ad record just before it.
std::string CauseOf(const TraceRecord& r) {
    const std::string event = TraceText(r, "event"), network = TraceText(r, "network"), format = TraceText(r, "format"),
                      placement = TraceText(r, "placement");
    if (event == "reward" && (format == "rewarded" || format == "rewardedInterstitial"))
        return network + " " + format + " reward";
    if (event == "close" && placement == "rewarded" && format != "rewarded")
        return network + " " + format + " closed for a reward";
    if (event == "reward" && TraceText(r, "cause") == "interstitials refused") return "granted, interstitials refused";
    return "";
}

class AdSoakTest : public testing_support::AdNetworkTest {
protected:
    AdSoakTest() {
        for (auto* formats : {&sim.admob.formats, &sim.max.formats})
            for (const char* f : {"interstitial", "staticInterstitial", "rewarded", "rewardedInterstitial"}) {
                sdk::AdFormatSimulation s;
                s.fillRate = 2.0 / 3.0;
                s.showFailureRate = 1.0 / 3.0;
                s.loadLatency = 1.5;
                s.watchSeconds = 8;
                (*formats)[f] = s;
            }
        sim.max.faults.noFill = false;
        sim.max.networks = {{"Google AdMob", 3}, {"AppLovin", 5}, {"Mintegral", 2}};
        sim.seed = 20261223;
        build.max.interstitialAdUnitId = "0123456789abcdef";
        build.max.rewardedAdUnitId = "fedcba9876543210";
        build.max.bannerAdUnitId = "00112233445566aa";
        ConfigureServices();
        Trace::AddSink(soak);
    }
    ~AdSoakTest() override { Trace::RemoveSink(soak); }

    static bool AdOnScreen() {
        return SimulatedAdScreen::Current() || MaxAdsManager::IsInterstialAdPresent() || Admob::IsInterstialAdPresent();
    }

    std::shared_ptr<SoakRecorder> soak = std::make_shared<SoakRecorder>();
};

TEST_F(AdSoakTest, AnHourOfFlakyNetworksGrantsEachRewardOnceForItsCause) {
    StartInitialised();
    RemoteReady();
    MaxAdsManager::Instance();
    LoadingAdScreen::Instance();
    GameObject* shop = GameObject::Create("ShopPanel");

    std::mt19937 rng(20261223);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<int> grants;  // per rewarded request
    bool shopFrozen = false;
    bool frozenLeftBehind = false;
    double nextAsk = 20;
    const double hour = 3600, dt = 1.0 / 30.0;
    for (double t = 0; t < hour; t += dt) {
        const double now = Time::realtimeSinceStartup();
        // The remote switches change twice during the hour: rewarded requests served by
        // interstitials, then interstitials refused as well.
        if (t < 1200 && t + dt >= 1200) RemoteReady({{"IsRewardOnInter", "true"}});
        if (t < 2100 && t + dt >= 2100) RemoteReady({{"IsRewardOnInter", "true"}, {"InterAllow", "false"}});
        if (t < 2700 && t + dt >= 2700) RemoteReady({{"IsShuffleRewardVideoInter", "true"}});
        if (t < 3300 && t + dt >= 3300) RemoteReady();
        if (SimulatedAdScreen* ad = SimulatedAdScreen::Current()) {
            if (u(rng) < 0.0005) ad->Close();  // now and then the player closes an ad early
        } else if (now >= nextAsk && !AdOnScreen()) {
            if (shopFrozen) {
                Time::ReleaseFreeze(shop);
                shopFrozen = false;
            }
            const double roll = u(rng);
            if (roll < 0.25) {  // from the shop, which freezes the game
                Time::Freeze(shop);
                shopFrozen = true;
            }
            if (roll < 0.7) {
                const std::size_t id = grants.size();
                grants.push_back(0);
                Facade::ShowRewardedVideo([&grants, id] { ++grants[id]; });
            } else {
                Facade::ShowInter();
            }
            nextAsk = now + 15 + 45 * u(rng);
        }
        Step(dt);
        // With no ad up and no panel holding a freeze, the game runs.
        if (!shopFrozen && !AdOnScreen() && Time::timeScale() == 0) frozenLeftBehind = true;
    }
    if (shopFrozen) Time::ReleaseFreeze(shop);
    Advance(30);  // the last ad runs its course

    // Each grant follows its cause at once, and each request is granted at most once.
    std::map<std::string, int> causes;
    int granted = 0, ungrounded = 0;
    for (std::size_t i = 0; i < soak->records.size(); ++i) {
        if (TraceText(soak->records[i], "event") != "reward_granted") continue;
        ++granted;
        std::string cause;
        std::size_t at = 0;
        for (std::size_t j = i; j-- > 0;)
            if (soak->records[j].kind == "ad") {
                cause = CauseOf(soak->records[j]);
                at = j;
                break;
            }
        // An interstitial's close grants only when that interstitial was shown for a reward.
        if (TraceText(soak->records[at], "event") == "close" && !cause.empty())
            for (std::size_t j = at; j-- > 0;) {
                const TraceRecord& r = soak->records[j];
                if (r.kind == "ad" && TraceText(r, "event") == "show" &&
                    TraceText(r, "network") == TraceText(soak->records[at], "network") &&
                    TraceText(r, "format") == TraceText(soak->records[at], "format")) {
                    if (TraceText(r, "placement") != "rewarded") cause.clear();
                    break;
                }
            }
        if (cause.empty()) ++ungrounded;
        ++causes[cause.empty() ? "none" : cause];
    }
    int actions = 0, twice = 0;
    for (int g : grants) {
        actions += g;
        twice += g > 1;
    }
    int stale = 0, impressions = 0, refused = 0, reused = 0, overAnother = 0;
    double longestWait = 0;
    std::map<std::string, int> shows;
    for (auto& r : soak->records) {
        const std::string event = TraceText(r, "event");
        if (r.kind == "ad_sdk" && event == "impression") {
            ++impressions;
            stale += Flag(r, "stale");
        }
        if (r.kind == "ad_sdk" && event == "show refused") {
            ++refused;
            reused += TraceText(r, "error").find("reused") != std::string::npos;
            overAnother += TraceText(r, "error").find("another full-screen ad") != std::string::npos;
        }
        if (r.kind == "ad" && event == "show") ++shows[TraceText(r, "network") + " " + TraceText(r, "format")];
        if (r.kind == "ad" && event == "load_failed") longestWait = std::max(longestWait, Number(r, "retryDelay"));
    }
    std::cout << "[soak] rewarded requests " << grants.size() << ", rewards granted " << granted << "\n";
    for (auto& [cause, n] : causes) std::cout << "[soak]   " << cause << ": " << n << "\n";
    for (auto& [what, n] : shows) std::cout << "[soak]   shows of " << what << ": " << n << "\n";
    std::cout << "[soak] impressions " << impressions << ", stale " << stale << ", refused shows " << refused
              << " (ad reused " << reused << ", over another ad " << overAnother << "), longest retry wait "
              << longestWait << " s\n";

    EXPECT_GT(granted, 20) << "the hour exercised the reward paths";
    EXPECT_EQ(ungrounded, 0) << "a reward without its cause";
    EXPECT_EQ(actions, granted);
    EXPECT_EQ(twice, 0) << "a request granted twice";
    EXPECT_GE(causes.size(), 4u) << "several causes met";
    EXPECT_FALSE(frozenLeftBehind) << "the game stayed frozen with no ad and no panel";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_LE(longestWait, 256.0);
    EXPECT_EQ(reused, 0) << "the game showed an ad object twice";
    EXPECT_EQ(overAnother, 0) << "the game showed an ad over another";
}

}  // namespace
