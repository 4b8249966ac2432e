// The consent step in front of the first ad network: at start it asks the network for the
// consent information (not under the age of consent; the debug geography set to the European
// Economic Area for the build's test devices) and starts the network's SDK as soon as consent is
// settled: at once when the update fails, when no form is available or when consent is already
// obtained; otherwise it shows the form while consent is required (loading it again after each
// showing) and starts the SDK when a load or a showing fails or consent is no longer required.
// Whichever comes first, this or the manager's own 10-s timer, starts the SDK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "sdk/AdmobSdk.h"

namespace BrimCode::AdsManager {

class UmpManager : public engine::MonoBehaviour {
public:
    // Scene setting; empty: the build's test devices.
    std::vector<std::string> testDeviceIds;

protected:
    void Start() override;

private:
    void OnConsentInfoUpdated(const std::optional<sdk::FormError>& error);
    void LoadConsentForm();
    void OnFormLoaded(std::shared_ptr<sdk::ConsentForm> form, const std::optional<sdk::FormError>& error);
    void StartAds();
};

}  // namespace BrimCode::AdsManager
