/*
 * Runs consent as a chain of asynchronous steps, where each callback either begins the next step
 * or ends in StartAds. Callbacks go through OnMain and test their Ref to the component before
 * using it, so a late answer cannot reach a destroyed manager. No step is stored in a field: the
 * consent status is asked of the SDK again at each decision.
 */
#include "ads/UmpManager.h"

#include "ads/AdCallController.h"
#include "ads/AdmobManager.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

namespace BrimCode::AdsManager {

using namespace engine;
using namespace sdk;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {
// The consent callbacks are raised on the main thread; one that is not is moved there, and is
// dropped if its run has ended meanwhile.
void OnMain(std::function<void()> fn) {
    if (ServiceHub::IsMainThread()) {
        fn();
        return;
    }
    // Read before queuing: read inside the lambda, the number would be compared with itself and
    // nothing would ever be dropped.
    const std::uint64_t run = ServiceHub::Generation();
    MainThreadDispatcher::ExecuteOnMainThread([run, fn = std::move(fn)] {
        if (run == ServiceHub::Generation()) fn();
    });
}
}  // namespace

void UmpManager::Start() {
    ConsentRequestParameters params;
    params.TagForUnderAgeOfConsent = false;
    params.geography = DebugGeography::EEA;
    params.TestDeviceHashedIds = testDeviceIds.empty() ? ServiceHub::Get().build().admob.testDevices : testDeviceIds;
    Ref<UmpManager> self(this);
    ServiceHub::Get().admob().ConsentUpdate(params, [self](std::optional<FormError> error) {
        OnMain([self, error] {
            // Tested here and not before queuing, since the component can be destroyed while the
            // call waits.
            if (self) self->OnConsentInfoUpdated(error);
        });
    });
}

void UmpManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    AdmobSdk& sdk = ServiceHub::Get().admob();
    if (error) {
        Debug::LogWarning("Consent information update failed: " + error->Message + "; the ads start without it");
        StartAds();
        return;
    }
    // A form can be available while consent is not required; that case passes on to the load, and
    // OnFormLoaded then starts the ads without showing the form.
    if (!sdk.IsConsentFormAvailable() || sdk.GetConsentStatus() == ConsentStatus::Obtained) {
        StartAds();
        return;
    }
    LoadConsentForm();
}

void UmpManager::LoadConsentForm() {
    Ref<UmpManager> self(this);
    ServiceHub::Get().admob().LoadConsentForm([self](std::shared_ptr<ConsentForm> form, std::optional<FormError> e) {
        OnMain([self, form, e] {
            if (self) self->OnFormLoaded(form, e);
        });
    });
}

void UmpManager::OnFormLoaded(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error) {
    // A null form can arrive without an error, so the message is read only when there is one.
    if (error || !form) {
        Debug::LogWarning("Consent form failed to load: " + (error ? error->Message : std::string("no form")) +
                          "; the ads start without it");
        StartAds();
        return;
    }
    // This check ends the load and show loop: Required shows the form, and once the answer has
    // changed the status, the next load stops here.
    if (ServiceHub::Get().admob().GetConsentStatus() != ConsentStatus::Required) {
        StartAds();
        return;
    }
    Ref<UmpManager> self(this);
    form->Show([self](std::optional<FormError> e) {
        OnMain([self, e] {
            if (!self) return;
            if (e) {
                Debug::LogWarning("Consent form failed to show: " + e->Message + "; the ads start without it");
                self->StartAds();
                return;
            }
            self->LoadConsentForm();  // still required: shown again; settled: the ads start
        });
    });
}

void UmpManager::StartAds() { AdmobManager::Instance()->Initializer(); }

}  // namespace BrimCode::AdsManager
