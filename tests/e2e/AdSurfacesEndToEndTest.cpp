// The ad surfaces through the real game, as a player goes: splash, menu, the house, and a few
// minutes of play with its missions taken as they come, the timed ad breaks on (each ends in an
// interstitial, some followed by the app-open ad after a mediated interstitial), one trip to the
// background and back (an app-open ad), and the link to the internet flapping now and then. At
// the end the game runs, and every ad in the trace was shown once: one impression, one open and
// one close per show, none refused for being shown again.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedNetwork.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class AdRecords final : public TraceSink {
public:
    void Write(const TraceRecord& r) override {
        if (r.kind == "ad" || r.kind == "ad_sdk" || r.kind == "network") records.push_back(r);
    }
    static std::string Field(const TraceRecord& r, const std::string& name) {
        for (auto& [k, v] : r.fields)
            if (k == name) {
                if (auto* s = std::get_if<std::string>(&v)) return *s;
                if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
                return "";
            }
        return "";
    }
    // "ad" records of this event (and format, when given).
    std::vector<TraceRecord> Of(const std::string& event, const std::string& format = "") const {
        std::vector<TraceRecord> out;
        for (auto& r : records)
            if (r.kind == "ad" && Field(r, "event") == event && (format.empty() || Field(r, "format") == format))
                out.push_back(r);
        return out;
    }
    std::vector<TraceRecord> records;
};

class AdSurfacesEndToEndTest : public testing_support::EngineTest {
protected:
    AdSurfacesEndToEndTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
        Trace::AddSink(ads);
    }
    ~AdSurfacesEndToEndTest() override { Trace::RemoveSink(ads); }

    static bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
    void Click(const std::string& name) { ASSERT_TRUE(EventSystem::ClickByName(name)) << name; }
    // The player's side of play: every mission offered is taken, an ended one goes on.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.5) {
            for (const char* button : {"AcceptButton", "ContinueButton", "RestartButton", "WastedRestartButton"})
                if (Shown(button)) EventSystem::ClickByName(button);
            Advance(0.5);
        }
    }
    // The link to the internet flaps (1.5 s up, 1.5 s down) for `seconds` of play, then stays up;
    // the player closes the no-internet panel when it comes up.
    void Flap(double seconds) {
        sdk::NetworkSimulation flapping;
        flapping.flapUpSeconds = 1.5;
        flapping.flapDownSeconds = 1.5;
        sdk::ServiceHub::Get().networkSimulator().Set(flapping, Time::realtimeSinceStartup());
        for (double t = 0; t < seconds; t += 0.5) {
            if (Shown("RetryButton")) EventSystem::ClickByName("RetryButton");
            Play(0.5);
        }
        sdk::ServiceHub::Get().networkSimulator().Set({}, Time::realtimeSinceStartup());
        Play(1);
        if (Shown("RetryButton")) EventSystem::ClickByName("RetryButton");
    }
    // Real seconds of play until the next ad of this format closes (at most `limit`).
    bool PlayUntilClosed(const std::string& format, double limit) {
        const std::size_t before = ads->Of("close", format).size();
        for (double t = 0; t < limit; t += 0.5) {
            if (ads->Of("close", format).size() > before) return true;
            Play(0.5);
        }
        return false;
    }

    testing_support::ConfigFolderRemoteValues remoteValues;
    std::shared_ptr<AdRecords> ads = std::make_shared<AdRecords>();
};

TEST_F(AdSurfacesEndToEndTest, AFewMinutesOfPlayWithAdBreaksAReturnAndAFlappingNetwork) {
    SceneManager::LoadScene("_splash");
    Advance(4);
    ASSERT_EQ(E().activeScene()->name(), "_main_menu");
    for (const char* b : {"PlayButton", "SelectVehicleButton", "Mode0Button", "Level1Button"}) Click(b);
    Advance(4);
    ASSERT_EQ(E().activeScene()->name(), "GamePlay");
    const double playStart = Time::time();

    // A break comes after 35 s of unpaused play; the network drops out while the next one waits.
    ASSERT_TRUE(PlayUntilClosed("interstitial", 90)) << "the first break's interstitial";
    Play(8);
    Flap(6);
    ASSERT_TRUE(PlayUntilClosed("interstitial", 90)) << "the second break's interstitial";
    // To the background and back between two breaks: the app-open ad of the return.
    const std::size_t resumeShows = ads->Of("show", "appOpen").size();
    Play(3);
    E().SetApplicationBackground(true);
    Advance(2);
    E().SetApplicationBackground(false);
    ASSERT_TRUE(PlayUntilClosed("appOpen", 20));
    EXPECT_EQ(ads->Of("show", "appOpen").size(), resumeShows + 1);
    Flap(4);
    ASSERT_TRUE(PlayUntilClosed("interstitial", 90)) << "the third break's interstitial";
    Play(20);
    Flap(10);
    Play(40);

    int linkDowns = 0;
    for (auto& r : ads->records)
        if (r.kind == "network" && AdRecords::Field(r, "link") == "down") ++linkDowns;
    EXPECT_GE(linkDowns, 6) << "the link flapped";

    // The game runs: not frozen by the breaks, game time moving.
    Play(1);
    EXPECT_FALSE(Time::IsFrozen());
    const double before = Time::time();
    Advance(1);
    EXPECT_GT(Time::time(), before + 0.5);
    EXPECT_GT(Time::time() - playStart, 150) << "a few minutes of game time";

    // Every break asked for an interstitial, and an interstitial followed each ask at once (the
    // loading screen's second).
    int breaks = 0;
    for (auto& ask : ads->Of("request", "interstitial")) {
        if (ask.gameTime < playStart) continue;  // the menu's own interstitial
        ++breaks;
        bool served = false;
        for (const char* format : {"interstitial", "staticInterstitial"})
            for (auto& show : ads->Of("show", format))
                served = served || (show.realTime > ask.realTime && show.realTime < ask.realTime + 1.5);
        EXPECT_TRUE(served) << "the break asking at " << ask.gameTime << " s of game time";
    }
    EXPECT_GE(breaks, 4);
    // Each ad once: a show has one open and one close; the network never saw one shown twice.
    std::map<std::string, int> shows, opens, closes;
    for (auto& r : ads->Of("show")) ++shows[AdRecords::Field(r, "format")];
    for (auto& r : ads->Of("open")) ++opens[AdRecords::Field(r, "format")];
    for (auto& r : ads->Of("close")) ++closes[AdRecords::Field(r, "format")];
    EXPECT_EQ(opens, shows);
    EXPECT_EQ(closes, shows);
    // The networks' own records of their full-screen ads (banners and in-world content aside).
    int impressions = 0, refused = 0;
    for (auto& r : ads->records) {
        const std::string sdk = AdRecords::Field(r, "sdk"), format = AdRecords::Field(r, "format");
        const bool fullScreen = format == "interstitial" || format == "rewarded" || format == "rewardedInterstitial" ||
                                format == "appOpen" || format == "INTER" ||
                                format == "REWARDED";  // the mediation network's own names
        if (r.kind != "ad_sdk" || (sdk != "admob" && sdk != "max") || !fullScreen) continue;
        if (AdRecords::Field(r, "event") == "impression") ++impressions;
        if (AdRecords::Field(r, "event") == "show refused") ++refused;
    }
    int showsTotal = 0;
    for (auto& [format, n] : shows) showsTotal += n;
    EXPECT_EQ(impressions, showsTotal);
    EXPECT_EQ(refused, 0);
    int afterInter = 0;
    for (auto& r : ads->Of("show", "appOpen"))
        if (AdRecords::Field(r, "placement") == "afterInter") ++afterInter;
    EXPECT_GE(afterInter, 1) << "an app-open ad after a mediated interstitial of another network than Google's";
}

}  // namespace
