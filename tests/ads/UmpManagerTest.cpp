// The consent step: every way consent settles starts the network before its 10-s timer, and the
// formats the start loads are loaded once, even when the timer fires later.
#include <gtest/gtest.h>

#include "ads/AdNetworkTestSupport.h"
#include "ads/UmpManager.h"
#include "platform/core/Time.h"

using namespace engine;
using namespace sdk;
using BrimCode::AdsManager::UmpManager;

namespace {

class UmpManagerTest : public testing_support::AdNetworkTest {};

struct ConsentCase {
    const char* name;
    const char* status;
    bool formAvailable;
    bool updateFails;
    bool loadFails;
    bool showFails;
    int requiredShows;
    int formShows;        // showings of the form before the network starts
    const char* warning;  // the warning line the path writes, if any
};

TEST_F(UmpManagerTest, EverySettledConsentStartsTheNetworkWithEachFormatLoadedOnce) {
    const ConsentCase cases[] = {
        {"update fails", "required", true, true, false, false, 1, 0, "Consent information update failed"},
        {"no form available", "required", false, false, false, false, 1, 0, nullptr},
        {"already obtained", "obtained", true, false, false, false, 1, 0, nullptr},
        {"required: shown once", "required", true, false, false, false, 1, 1, nullptr},
        {"still required after the first showing: shown again", "required", true, false, false, false, 2, 2, nullptr},
        {"form fails to load", "required", true, false, true, false, 1, 0, "Consent form failed to load"},
        {"form fails to show", "required", true, false, false, true, 1, 1, "Consent form failed to show"},
    };
    build.admob.testDevices = {"00112233445566778899AABBCCDDEEFF"};
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        sim.admob.consentStatus = c.status;
        sim.admob.consentFormAvailable = c.formAvailable;
        sim.admob.consentUpdateFails = c.updateFails;
        sim.admob.consentFormLoadFails = c.loadFails;
        sim.admob.consentFormShowFails = c.showFails;
        sim.admob.consentRequiredShows = c.requiredShows;
        ConfigureServices();
        SetDebugLogs(true);  // the consent step's warnings pass the log filter only then
        trace->records.clear();
        log->entries.clear();
        StartAdmob();
        {
            ConstructionScope scope;
            GameObject::Create("UmpManager")->AddComponent<UmpManager>();
        }
        ASSERT_TRUE(StepUntil([this] { return net().initializeCalls() == 1; }));
        EXPECT_LT(Time::time(), 10.0) << "before the manager's own timer";
        EXPECT_FALSE(Admob::IsSdkInitWithDelay());
        EXPECT_EQ(net().consentFormShows(), c.formShows);
        ConsentRequestParameters asked = net().consentRequest();
        EXPECT_FALSE(asked.TagForUnderAgeOfConsent);
        EXPECT_EQ(asked.geography, DebugGeography::EEA);
        EXPECT_EQ(asked.TestDeviceHashedIds, build.admob.testDevices);
        if (c.warning) {
            EXPECT_EQ(log->Count(LogType::Warning, c.warning), 1);
        }
        // The timer fires later and starts nothing more; each first format loads once.
        ASSERT_TRUE(StepUntil([] { return Admob::AdmobInitialzed(); }));
        SettleFor(0.2);
        Advance(20);
        EXPECT_TRUE(Admob::IsSdkInitWithDelay());
        EXPECT_EQ(net().initializeCalls(), 1) << "the network was already initialised";
        EXPECT_EQ(Count("load", "interstitial"), 1);
        EXPECT_EQ(Count("load", "rewarded"), 1);
    }
}

}  // namespace
