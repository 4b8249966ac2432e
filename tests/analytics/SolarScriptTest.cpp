// Install attribution: the start-up calls, the channel classification and what is stored, and
// the impression reports.
#include <gtest/gtest.h>

#include "analytics/SolarScript.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedSolarEngine.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

using namespace engine;
using namespace sdk;
using BrimCode::SolarEnginAnalytic::SolarScript;

namespace {

// Attribution results come in on a thread other than the game's, and their handling is queued for
// the main thread, so a test has to step frames before it looks at the preferences or the log.
// Some tests start the component and let the simulated service answer; others hand a result
// straight to the static callback through Deliver().
class SolarScriptTest : public testing_support::ServicesTest {
protected:
    SolarScriptTest() {
        ConstructionScope scope;
        // Several tests look for log lines, so the game's debug logging is switched on before
        // anything runs.
        GameObject::Create("EnableDisableDebugsLogs")->AddComponent<EnableDisableDebugsLogs>()->enableGameDebugLogs =
            true;
        // Creates the dispatcher on the test's own thread, before a callback from another thread
        // needs it.
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    }
    // The result as the service delivers it: on its own thread, handled at the next frames.
    void Deliver(int code, std::optional<SEAttribution> a) {
        // Joining at once means the callback has returned before the captured references go out of
        // scope, and that its work is already queued when Step() runs the frame.
        std::thread([&] { SolarScript::AttributionCallback(code, a); }).join();
        Step();
    }
};

TEST_F(SolarScriptTest, StartsOneFrameLaterAndTimesTheAppStart) {
    // The key goes into the build settings before ConfigureServices() so that the services are set
    // up with it.
    build.solarEngineAppKey = "0123456789abcdef";
    ConfigureServices();
    GameObject::Create("Solar")->AddComponent<SolarScript>();
    Step();
    EXPECT_TRUE(hub().analytics().Find("solarengine", "initialize").empty()) << "not within the starting frame";
    Step();
    EXPECT_EQ(hub().analytics().Find("solarengine", "preinit").size(), 1u);
    ASSERT_EQ(hub().analytics().Find("solarengine", "initialize").size(), 1u);
    EXPECT_TRUE(log->Contains(" <color=yellow> SolarEngine Init Start </color>"));
    // The timer event must be absent after 2.5 s and present after 3.5 s, which brackets its delay
    // without tying the test to an exact frame.
    Advance(2.5);
    EXPECT_TRUE(hub().analytics().Find("solarengine", "event_start").empty());
    Advance(1.0);
    auto timer = hub().analytics().Find("solarengine", "event_start");
    ASSERT_EQ(timer.size(), 1u);
    EXPECT_EQ(timer[0].name, "app_start");
    // The result arrives from the service's thread; its handling waits for the main thread.
    EXPECT_TRUE(StepUntil([&] { return log->Contains(" <color=green> SolarEngin - OnInitCallback. => _0 </color>"); }));
    // The app key must not appear in the log at any point of the start-up.
    EXPECT_FALSE(log->Contains(build.solarEngineAppKey));
    EXPECT_FALSE(hub().solarEngineSimulator().lastConfig().isGDPRArea);
}

TEST_F(SolarScriptTest, ChannelClassification) {
    // Matching ignores case and looks for a part of the name, with "mintegral" tried first:
    // "mintegral organic" is stored as "mintegral". Any name containing "organic" is stored as
    // "organic", including "non-organic". Other names are stored in lower case, and an empty one
    // as an empty string.
    const std::pair<const char*, const char*> rows[] = {
        {"Mintegral", "mintegral"},       {"xxMINTEGRAL_int", "mintegral"}, {"mintegral organic", "mintegral"},
        {"Organic", "organic"},           {"non-organic", "organic"},       {"INORGANIC traffic", "organic"},
        {"Facebook Ads", "facebook ads"}, {"unknown", "unknown"},           {"", ""},
    };
    for (auto [channel, stored] : rows) {
        PlayerPrefs::DeleteAll();
        Deliver(0, SEAttribution{{"channel_name", channel}, {"campaign", "c1"}});
        EXPECT_EQ(PlayerPrefs::GetString("GlobalConstant.UserTypeString", "<none>"), stored) << channel;
        EXPECT_FALSE(PlayerPrefs::HasKey("AttributionSource")) << channel;
    }
    EXPECT_TRUE(log->Contains("<color=green> <SolarEngin> Non-Organic User (Came from Mintegral)</color>"));
    EXPECT_TRUE(log->Contains("<color=yellow> <SolarEngin> Organic User</color>"));
    EXPECT_TRUE(log->Contains("<color=gray> <SolarEngin> Other Source: facebook ads</color>"));
    EXPECT_TRUE(log->Contains("<color=cyan> <SolarEngin>  campaign</color> : c1"));
}

TEST_F(SolarScriptTest, NoChannelStoresUnknownSourceOnly) {
    // An earlier classification is put in place to show that a result without a channel leaves it
    // alone and writes only the source.
    PlayerPrefs::SetString("GlobalConstant.UserTypeString", "organic");
    Deliver(0, SEAttribution{{"campaign", "c1"}});
    EXPECT_EQ(PlayerPrefs::GetString("AttributionSource"), "Unknown");
    EXPECT_EQ(PlayerPrefs::GetString("GlobalConstant.UserTypeString"), "organic");
    EXPECT_TRUE(log->Contains("No Source Found"));
}

TEST_F(SolarScriptTest, FailedOrEmptyAttributionStoresNothing) {
    // A code other than 0 rejects the result even though it carries a channel; the next call has
    // code 0 but no attribution at all. Both end in the same log line, hence the count of 2.
    Deliver(3, SEAttribution{{"channel_name", "Mintegral"}});
    Deliver(0, std::nullopt);
    EXPECT_FALSE(PlayerPrefs::HasKey("GlobalConstant.UserTypeString"));
    EXPECT_FALSE(PlayerPrefs::HasKey("AttributionSource"));
    EXPECT_EQ(log->Count(LogType::Log, "<color=red>SolarEngine Attribution Failed or Empty</color>"), 2);
    EXPECT_TRUE(log->Contains("<SolarEngin> Attribution Callback: code=3"));
}

TEST_F(SolarScriptTest, EveryArrivalOverwritesTheClassification) {
    // Set before the services are configured, so that the simulator answers with this channel once
    // the component has started it.
    sim.solarEngine.attribution = {{"channel_name", "Mintegral"}};
    ConfigureServices();
    GameObject::Create("Solar")->AddComponent<SolarScript>();
    ASSERT_TRUE(StepUntil([] { return PlayerPrefs::HasKey("GlobalConstant.UserTypeString"); }));
    EXPECT_EQ(PlayerPrefs::GetString("GlobalConstant.UserTypeString"), "mintegral");
    // A second result in the same run replaces the stored value; nothing locks in the first one.
    hub().solarEngineSimulator().DeliverAttribution(0, SEAttribution{{"channel_name", "Organic"}});
    ASSERT_TRUE(StepUntil([] { return PlayerPrefs::GetString("GlobalConstant.UserTypeString") == "organic"; }));
}

TEST_F(SolarScriptTest, ImpressionReportTracksAnImpressionAndACustomEvent) {
    ImpressionAttributes i;
    i.adNetworkPlatform = "Mintegral";
    i.mediationPlatform = "Max";
    i.adNetworkADID = "0000000000000002";
    i.ecpm = 4.5;
    i.currencyType = "USD";
    // One report makes two records, the impression first. The custom event carries just three of
    // the attributes, with the ecpm ahead of the two platform names.
    SolarScript::ReportImpression(i);
    auto calls = hub().analytics().Find("solarengine");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "ad_impression");
    EXPECT_EQ(calls[1].call, "custom_event");
    EXPECT_EQ(calls[1].name, "trackAdImpression");
    ASSERT_EQ(calls[1].params.size(), 3u);
    EXPECT_EQ(calls[1].params[0].name, "ecpm");
    // 4.5 has an exact binary form, so comparing doubles for equality holds here.
    EXPECT_EQ(std::get<double>(calls[1].params[0].value), 4.5);
    EXPECT_EQ(calls[1].params[1].name, "ad_platform");
    EXPECT_EQ(std::get<std::string>(calls[1].params[1].value), "Mintegral");
    EXPECT_EQ(calls[1].params[2].name, "mediation_platform");

    hub().analytics().ClearHistory();
    SolarScript::ReportCustomEvent("level_up");
    auto custom = hub().analytics().Find("solarengine", "custom_event");
    ASSERT_EQ(custom.size(), 1u);
    ASSERT_EQ(custom[0].params.size(), 1u);
    // The given name travels as a parameter key with a null value, so a consumer of these events
    // finds "level_up" among the parameters.
    EXPECT_EQ(custom[0].params[0].name, "level_up");
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(custom[0].params[0].value));
}

}  // namespace
