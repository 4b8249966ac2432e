/*
 * Builds one event name from a fixed prefix and a level number or placement, then hands it to both
 * services, each time mended by AnalyticsNames to that service's own rules. The four placement
 * events share Both, while ProgressionEvent has its own path because it also sends a progression
 * status. Debug lines print the name as built, before mending, so they can differ from what a
 * service receives.
 */
#include "analytics/BrimAnalyticsEventManager.h"

#include "analytics/AnalyticsNames.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "sdk/Firebase.h"
#include "sdk/GameAnalyticsRules.h"
#include "sdk/GameAnalyticsSdk.h"
#include "sdk/ServiceHub.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::Analytics {

using namespace engine;
using namespace sdk;

StaticHandle<BrimAnalyticsEventManager> BrimAnalyticsEventManager::_instance;

void BrimAnalyticsEventManager::Awake() {
    // The earlier manager goes, wherever it sits: the newest registration wins.
    if (BrimAnalyticsEventManager* old = _instance.Get(); old && old != this) Destroy(old);
    // Decided once, here: the facade must have registered itself before this runs, or the event
    // logs stay off for this manager.
    if (AnalyticsReadiness::FacadeExists() && EnableDisableDebugsLogs::EnableDebugLogs()) _isShowDebugs = true;
    _instance.Register(this);
    DontDestroyOnLoad(&gameObject());
}

void BrimAnalyticsEventManager::OnDestroy() { _instance.Unregister(this); }

// An id outside 1..5 gives an empty name, so ProgressionEvent would then send the bare level
// number as the event name.
std::string BrimAnalyticsEventManager::ProgressionName(int id) {
    static const char* const names[] = {"GD_LVL_Start", "GD_LVL_Complete", "GD_LVL_Fail", "GD_LVL_Tie", "GD_LVL_Retry"};
    return (id >= 1 && id <= 5) ? names[id - 1] : "";
}

// For id 2 and level 7 the name is "GD_LVL_Complete7"; the progression event carries status 2 with
// "7", and the design event carries the full name.
void BrimAnalyticsEventManager::ProgressionEvent(int id, int levelNumber) {
    ServiceHub& hub = ServiceHub::Get();
    const std::string level = std::to_string(levelNumber);
    const std::string name = ProgressionName(id) + level;
    if (AnalyticsReadiness::FirebaseInitialized()) {
        hub.firebaseAnalytics().LogEvent(AnalyticsNames::ForFirebase(name));
        if (_isShowDebugs) Debug::Log("FB_ProgressionEvent :" + name);
    }
    // A status the service refuses (Undefined, or an id past Fail) would lose the event: the
    // design event of the same name below carries it instead.
    const auto status = static_cast<GAProgressionStatus>(id);
    if (GameAnalyticsRules::IsAcceptedStatus(status))
        hub.gameAnalytics().NewProgressionEvent(status, AnalyticsNames::ForGameAnalyticsProgression(level));
    hub.gameAnalytics().NewDesignEvent(AnalyticsNames::ForGameAnalyticsDesign(name));
    if (_isShowDebugs) Debug::Log("GA_ProgressionEvent :" + name);
}

// The prefix is joined before mending and so uses up part of the length limit: "ADS_REWARDED_"
// takes 13 of the 40 characters, which leaves 27 for the placement in the first service's event
// name.
void BrimAnalyticsEventManager::Both(const std::string& prefix, const std::string& placement) {
    ServiceHub& hub = ServiceHub::Get();
    const std::string name = prefix + placement;
    hub.firebaseAnalytics().LogEvent(AnalyticsNames::ForFirebase(name));
    if (_isShowDebugs) Debug::Log("FB_" + name);
    hub.gameAnalytics().NewDesignEvent(AnalyticsNames::ForGameAnalyticsDesign(name));
    if (_isShowDebugs) Debug::Log("GA_" + name);
}

void BrimAnalyticsEventManager::VideoEvent(const std::string& placement) { Both("ADS_REWARDED_", placement); }
void BrimAnalyticsEventManager::InterstitialEvent(const std::string& placement) { Both("ADS_INTER_", placement); }
void BrimAnalyticsEventManager::CustomScreenEvent(const std::string& placement) { Both("GD_SCREEN_", placement); }
void BrimAnalyticsEventManager::CustomBtnEvent(const std::string& placement) { Both("GD_BTN_", placement); }

}  // namespace BrimCode::Analytics
