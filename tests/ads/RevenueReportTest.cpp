// The paid-event reports of both ad networks: event names and parameter lists in order, the
// paid-event switches, and the impression that always reaches the attribution service.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/MaxAdsManager.h"

using namespace engine;
using namespace sdk;
using BrimCode::AdsManager::AdmobManager;
using BrimCode::AdsManager::MaxAdsManager;

namespace {

// Each test calls a manager's paid-event entry point directly with a made-up ad value, then
// compares what the two services recorded. Calls() flattens a record into one string, so a single
// equality covers the event name, the parameter order and the values. The readiness flag in Facade
// decides whether the "firebase" half appears; the "solarengine" half does not wait for it.
class RevenueReportTest : public testing_support::AdsTest {
protected:
    // "name(p1=v1,p2=v2,...)" of every record of a service.
    std::vector<std::string> Calls(const std::string& service) {
        std::vector<std::string> out;
        for (auto& r : hub().analytics().Find(service)) {
            std::string s = r.call + ":" + r.name + "(";
            for (auto& p : r.params) {
                s += p.name + "=";
                // Strings go in as they are, a null becomes "null", and numbers pass through
                // std::to_string, which prints a double with six decimals: 0.0025 reads
                // "0.002500".
                std::visit(
                    [&](auto&& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, std::string>)
                            s += v;
                        else if constexpr (std::is_same_v<V, std::nullptr_t>)
                            s += "null";
                        else
                            s += std::to_string(v);
                    },
                    p.value);
                // The comma follows every parameter, the last one too, so expected strings end in
                // ",)" and an event without parameters reads "name()".
                s += ",";
            }
            out.push_back(s + ")");
        }
        return out;
    }
};

TEST_F(RevenueReportTest, AdmobPaidEventGoesToBothServicesInOrder) {
    Facade::FirebaseInitialized() = true;
    firebase().ActivateValues({{"IsAdmobPaidEventAllow", "true"}});
    // The amount is in millionths of the currency: 2500 / 1,000,000 gives value 0.002500, and a
    // thousand such impressions give ecpm 2.500000. The unit string is passed on unchanged as both
    // unit name and format, so its spelling has to match the expected text.
    AdmobManager::Send_Revenu(AdValue{2500, "USD", 1}, "Interstitail");
    const std::string params =
        "(ad_platform=admob,ad_source=admob,ad_unit_name=Interstitail,ad_format=Interstitail,value=0.002500,currency="
        "USD,)";
    EXPECT_EQ(Calls("firebase"),
              (std::vector<std::string>{"log_event:aa_ads_Revenue" + params, "log_event:ad_impression" + params,
                                        "log_event:paid_ad_impression" + params}));
    auto se = Calls("solarengine");
    ASSERT_EQ(se.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix check; parameters
    // after isRenderSuccess are left unchecked.
    EXPECT_EQ(se[0].rfind("ad_impression:Interstitail(adNetworkPlatform=Admob,mediationPlatform=Admob,adNetworkAppID=,"
                          "adNetworkADID=Interstitail,adType=0,ecpm=2.500000,currencyType=USD,isRenderSuccess=0,",
                          0),
              0u)
        << se[0];
    EXPECT_EQ(se[1], "custom_event:trackAdImpression(ecpm=2.500000,ad_platform=Admob,mediation_platform=Admob,)");
}

TEST_F(RevenueReportTest, AdmobPaidEventsBlockedByTheirSwitches) {
    Facade::FirebaseInitialized() = true;
    struct Row {
        std::map<std::string, std::string> values;
        const char* unit;
        const char* blockEvent;
    };
    // The first row turns off the switch for the whole network; the other two leave it on and turn
    // off the one belonging to the unit's format, which the unit name selects.
    const Row rows[] = {
        {{{"IsAdmobPaidEventAllow", "false"}}, "Rewarded", "Admob_data_block"},
        {{{"IsAdmobPaidEventAllow", "true"}, {"IsBannerPaidEventAllow", "false"}}, "Banner", "Banner_data_block"},
        {{{"IsAdmobPaidEventAllow", "true"}, {"IsBigBannerPaidEventAllow", "false"}},
         "Big Banner",
         "BigBanner_data_block"},
    };
    for (const auto& r : rows) {
        // Records pile up across rows, and the exact comparison below must see this row's alone.
        hub().analytics().ClearHistory();
        firebase().ActivateValues(r.values);
        AdmobManager::Send_Revenu(AdValue{1000, "USD", 1}, r.unit);
        EXPECT_EQ(Calls("firebase"), (std::vector<std::string>{std::string("log_event:") + r.blockEvent + "()"}))
            << r.unit;
        // A switched-off event is withheld from attribution as well, unlike one that merely comes
        // before the configuration is ready.
        EXPECT_TRUE(Calls("solarengine").empty()) << r.unit;
    }
}

TEST_F(RevenueReportTest, ImpressionReachesAttributionBeforeTheConfigurationIsReady) {
    // The readiness flag is left unset here, so only the two attribution records may appear.
    AdmobManager::Send_Revenu(AdValue{1000, "USD", 1}, "Banner");
    EXPECT_TRUE(Calls("firebase").empty());
    EXPECT_EQ(Calls("solarengine").size(), 2u);

    hub().analytics().ClearHistory();
    MaxAdsManager::Instance()->OnAdRevenuePaidEvent("0000000000000002",
                                                    MaxAdInfo{"0000000000000002", "INTER", "Mintegral", "", 0.005});
    EXPECT_TRUE(Calls("firebase").empty());
    EXPECT_EQ(Calls("solarengine").size(), 2u);
}

TEST_F(RevenueReportTest, MaxPaidEventNamesTheServingNetwork) {
    Facade::FirebaseInitialized() = true;
    // This network reports revenue in whole currency units: 0.015 stays value=0.015000 and becomes
    // ecpm 15.000000.
    MaxAdsManager::Instance()->OnAdRevenuePaidEvent("0000000000000003",
                                                    MaxAdInfo{"0000000000000003", "REWARDED", "Mintegral", "", 0.015});
    const std::string params =
        "(ad_platform=AppLovin,ad_source=Mintegral,ad_unit_name=0000000000000003,ad_format=REWARDED,value=0.015000,"
        "currency=USD,)";
    EXPECT_EQ(Calls("firebase"),
              (std::vector<std::string>{"log_event:ad_impression" + params, "log_event:paid_ad_impression" + params}));
    auto se = Calls("solarengine");
    ASSERT_EQ(se.size(), 2u);
    // Here ad_platform is the serving network, while the parameters sent to firebase put it in
    // ad_source and give AppLovin as the platform.
    EXPECT_EQ(se[1], "custom_event:trackAdImpression(ecpm=15.000000,ad_platform=Mintegral,mediation_platform=Max,)");
}

}  // namespace
