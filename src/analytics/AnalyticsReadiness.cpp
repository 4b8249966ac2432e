/*
 * Both values sit in one per-run record that starts as false and no facade; FirebaseInitialized
 * returns a reference into it, so the flag is written through the same call that reads it.
 */
#include "analytics/AnalyticsReadiness.h"

#include "platform/core/Object.h"
#include "platform/core/PerRun.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::Analytics {

namespace {
struct Readiness {
    bool firebaseInitialized = false;
    engine::Ref<engine::MonoBehaviour> facade;
};
}  // namespace

bool& AnalyticsReadiness::FirebaseInitialized() { return engine::PerRun<Readiness>().firebaseInitialized; }
void AnalyticsReadiness::SetFacade(engine::MonoBehaviour* facade) { engine::PerRun<Readiness>().facade = facade; }
bool AnalyticsReadiness::FacadeExists() { return static_cast<bool>(engine::PerRun<Readiness>().facade); }

}  // namespace BrimCode::Analytics
