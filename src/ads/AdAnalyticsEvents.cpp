/*
 * Turns messages from the ad framework and the game into events for Firebase and GameAnalytics.
 * Two helpers adapt a name to the rules of the service that gets it and hand it to the service
 * hub. Firebase sends wait for the readiness flag, read afresh on each call, so an event raised
 * too early is dropped rather than queued. GameAnalytics sends skip that test, except in
 * LevelEvents, which returns before either service is reached.
 */
#include "ads/AdAnalyticsEvents.h"

#include "analytics/AnalyticsNames.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/core/Debug.h"
#include "sdk/Firebase.h"
#include "sdk/GameAnalyticsRules.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;

namespace {
bool FirebaseInitialized() { return Analytics::AnalyticsReadiness::FirebaseInitialized(); }
}  // namespace

namespace {
using BrimCode::Analytics::AnalyticsNames;
void SendFirebase(const std::string& name) {
    ServiceHub::Get().firebaseAnalytics().LogEvent(AnalyticsNames::ForFirebase(name));
}
void SendDesign(const std::string& name) {
    ServiceHub::Get().gameAnalytics().NewDesignEvent(AnalyticsNames::ForGameAnalyticsDesign(name));
}
}  // namespace

void AdAnalyticsEvents::Event(const std::string& name) {
    if (FirebaseInitialized()) SendFirebase(name);
}

void AdAnalyticsEvents::AdsEvent(const std::string& message) {
    const std::string name = "ad_" + message;
    // Goes out ahead of the readiness test: "call_inter" reaches GameAnalytics as "ad_call_inter"
    // even while Firebase is not up.
    SendDesign(name);
    if (FirebaseInitialized()) {
        SendFirebase(name);
        Debug::Log("Event :" + name);
    }
}

void AdAnalyticsEvents::AdsEvent(GAAdAction action, GAAdType adType, const std::string& adsdk,
                                 const std::string& placement) {
    ServiceHub::Get().gameAnalytics().NewAdEvent(action, adType, adsdk, placement);
}

void AdAnalyticsEvents::CustomEvent(int progressionID) {
    static const char* const outcome[] = {"Start", "Win", "Lose", "Tie"};
    const bool named = progressionID >= 1 && progressionID <= 4;
    // 2 gives "Map_Win". Outside 1 to 4 the name stays empty, which keeps the index inside the
    // table and holds back the Firebase event below.
    const std::string name = named ? std::string("Map_") + outcome[progressionID - 1] : "";
    const auto status = static_cast<GAProgressionStatus>(progressionID);
    // A status the service refuses would lose a named outcome ("Map_Tie"): it goes out as the
    // design event of its name instead.
    if (named && !GameAnalyticsRules::IsAcceptedStatus(status))
        SendDesign(name);
    else
        ServiceHub::Get().gameAnalytics().NewProgressionEvent(status, "Map_");
    if (FirebaseInitialized() && named) SendFirebase(name);
}

void AdAnalyticsEvents::DesignEvent(const std::string& message) {
    const std::string name = "Screen_" + message;
    SendDesign(name);
    if (FirebaseInitialized()) {
        SendFirebase(name);
        Debug::Log("Event :" + name);
    }
}

void AdAnalyticsEvents::LevelEvents(int Id) {
    if (!FirebaseInitialized()) return;
    static const char* const names[] = {"Game_Level_Start", "Game_Level_Fail", "Game_Level_Win", "Game_Level_Tie",
                                        "Retry"};
    // The table starts at 0 and the ids at 1, so 3 picks "Game_Level_Win" and 5 picks "Retry".
    const std::string name = (Id >= 1 && Id <= 5) ? names[Id - 1] : "";
    SendFirebase(name);
    SendDesign(name);
    Debug::Log("Event :" + name);
}

}  // namespace BrimCode::AdsManager
