/*
 * Keeps one set of callbacks for each higher ad component and forwards the lower components' calls
 * to them. A call goes through only while the owner that installed the slot is still alive and the
 * wanted callback is set; otherwise a question answers false and a command does nothing, apart
 * from rewards, which log an error, and outcomes, which end the request directly. All slots, and
 * the app-open hook, sit in one per-run state, so installing must come before the first call that
 * matters.
 */
#include "ads/AdLinks.h"

#include <utility>

#include "analytics/AnalyticsNames.h"
#include "analytics/AnalyticsReadiness.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/PerRun.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "services/EnableDisableDebugsLogs.h"

namespace BrimCode::AdsManager {

using namespace engine;

namespace {

// A callback set tied to the component that supplied it. Has() follows the owner reference, so the
// callbacks stop being called once that component is destroyed, even if it never removed them.
template <class Parts>
struct Installed {
    Ref<MonoBehaviour> owner;
    Parts parts;
    bool Has() const { return static_cast<bool>(owner); }
};

struct AppOpenLauncherParts {
    std::function<void()> loadAppOpen;
    std::function<bool()> isTestAd;
};

struct Links {
    Installed<AdLinks::Facade> facade;
    Installed<std::function<void()>> adBreaks;
    Installed<AppOpenLauncherParts> appOpen;
    sdk::ServiceEvent<> callAppOpenAfterInter;
};

Links& State() { return PerRun<Links>(); }

// The last installer wins: a filled slot is overwritten, whoever owned it.
template <class Parts>
void Install(Installed<Parts>& slot, MonoBehaviour* owner, Parts parts) {
    slot.owner = owner;
    slot.parts = std::move(parts);
}

// Only the component that installed a part takes it back: a newer one may have replaced it.
template <class Parts>
void Remove(Installed<Parts>& slot, MonoBehaviour* owner) {
    if (slot.owner.get() == owner) slot = Installed<Parts>{};
}

// Answers false when no facade is alive or the part is empty, so AdsBlock() and OnlyAdmob() both
// read as "no" until a facade installs.
bool Ask(std::function<bool()> AdLinks::Facade::*part) {
    const auto& f = State().facade;
    return f.Has() && f.parts.*part && (f.parts.*part)();
}

void Run(std::function<void()> AdLinks::Facade::*part) {
    const auto& f = State().facade;
    if (f.Has() && f.parts.*part) (f.parts.*part)();
}

}  // namespace

void AdLinks::InstallFacade(MonoBehaviour* owner, Facade parts) { Install(State().facade, owner, std::move(parts)); }
void AdLinks::RemoveFacade(MonoBehaviour* owner) { Remove(State().facade, owner); }

bool AdLinks::AdsBlock() { return Ask(&Facade::adsBlock); }
bool AdLinks::OnlyAdmob() { return Ask(&Facade::onlyAdmob); }

// Without a facade nothing is paid and the request is not ended here; the error line is the only
// sign of it.
void AdLinks::RewardEarned(const AdRequestPtr& request) {
    const auto& f = State().facade;
    if (!f.Has() || !f.parts.rewardEarned) {
        Debug::LogError("AdLinks: no AdCallController to grant the reward of the ad that ended");
        return;
    }
    f.parts.rewardEarned(request);
}

// A live facade with an outcome part takes over ending the request. The direct End is the fallback
// that keeps a request from staying open when there is none.
void AdLinks::Outcome(const AdRequestPtr& request, AdOutcome outcome, AdReason reason) {
    const auto& f = State().facade;
    if (f.Has() && f.parts.outcome)
        f.parts.outcome(request, outcome, reason);
    else
        AdRequests::End(request, outcome, reason);
}

// Reads rewardGranted at the moment of the call, so the reward has to be granted before the close
// is reported; otherwise the request ends with the unpaid outcome. A null request also takes the
// unpaid branch.
void AdLinks::OutcomeOnClose(const AdRequestPtr& request, AdOutcome unpaid, AdReason unpaidReason) {
    if (request && request->rewardGranted)
        Outcome(request, AdOutcome::Rewarded, AdReason::Watched);
    else
        Outcome(request, unpaid, unpaidReason);
}

void AdLinks::EnsureMediationManager() { Run(&Facade::ensureMediationManager); }
void AdLinks::ShowMediationBanner() { Run(&Facade::showMediationBanner); }
void AdLinks::HideMediationBanner() { Run(&Facade::hideMediationBanner); }
void AdLinks::HideAllBanners() { Run(&Facade::hideAllBanners); }

void AdLinks::InstallAdBreaks(MonoBehaviour* owner, std::function<void()> resetAdBreaks) {
    Install(State().adBreaks, owner, std::move(resetAdBreaks));
}
void AdLinks::RemoveAdBreaks(MonoBehaviour* owner) { Remove(State().adBreaks, owner); }
void AdLinks::ResetAdBreaks() {
    const auto& b = State().adBreaks;
    if (b.Has() && b.parts) b.parts();
}

void AdLinks::InstallAppOpenLauncher(MonoBehaviour* owner, std::function<void()> loadAppOpen,
                                     std::function<bool()> isTestAd) {
    Install(State().appOpen, owner, AppOpenLauncherParts{std::move(loadAppOpen), std::move(isTestAd)});
}
void AdLinks::RemoveAppOpenLauncher(MonoBehaviour* owner) { Remove(State().appOpen, owner); }
void AdLinks::LoadAppOpen() {
    const auto& a = State().appOpen;
    if (a.Has() && a.parts.loadAppOpen) a.parts.loadAppOpen();
}
bool AdLinks::AppOpenIsTestAd() {
    const auto& a = State().appOpen;
    return a.Has() && a.parts.isTestAd && a.parts.isTestAd();
}

void AdLinks::DebugLogs(const std::string& logs) {
    if (EnableDisableDebugsLogs::EnableDebugLogs()) Debug::Log(" <color=yellow> <Debug-Logs> => </color> " + logs);
}

// An event raised before Firebase is initialised is dropped, not kept for later. The log line
// shows the name as given, while the service receives the one ForFirebase returns.
void AdLinks::FirebaseRegisterEvent(const std::string& name) {
    if (!Analytics::AnalyticsReadiness::FirebaseInitialized()) return;
    if (EnableDisableDebugsLogs::EnableDebugLogs()) Debug::Log("<color=green> FIREBSE EVENT: </color> " + name);
    sdk::ServiceHub::Get().firebaseAnalytics().LogEvent(Analytics::AnalyticsNames::ForFirebase(name));
}

sdk::ServiceEvent<>& AdLinks::CallAppOpenAfterInter() { return State().callAppOpenAfterInter; }

}  // namespace BrimCode::AdsManager
