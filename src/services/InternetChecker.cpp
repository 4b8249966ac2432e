#include "services/InternetChecker.h"

#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceHub.h"

using namespace engine;

void InternetChecker::Start() {
    if (checkSwitch && !checkSwitch()) return;
    if (retryButton) retryButton->onClick.AddListener(this, &InternetChecker::OnRetryButtonClicked);
    StartCoroutine(CheckInternetRoutine());
}

Routine InternetChecker::CheckInternetRoutine() {
    const WaitForSeconds interval(checkInterval);  // game time: no probe starts while frozen
    for (;;) {
        if (!_isChecking) co_await OneProbe();
        co_await interval;
    }
}

Routine InternetChecker::OneProbe() {
    _isChecking = true;
    co_await CheckInternetConnection();
    _isChecking = false;
}

Routine InternetChecker::CheckInternetConnection() {
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    const std::string url = hub.build().web.probe;
    if (url.empty() && !warnedNoAddress_) {
        warnedNoAddress_ = true;
        Debug::LogWarning("InternetChecker: no probe address in the build settings (web.probe); every probe fails");
    }
    ++probesSent_;
    auto request = sdk::HttpRequest::SendHead(url, hub.build().probeTimeoutSeconds);
    co_await WaitUntil([request] { return request->done(); });
    if (request->result().ok) {
        ShowPanel(false);
        _panelManuallyClosed = false;
        co_return;
    }
    if (_panelManuallyClosed) {
        co_await WaitForSeconds(recheckDelayAfterClose);
        if (!Network::IsReachable()) {
            _panelManuallyClosed = false;
            ShowPanel(true);
        }
    } else if (!PanelShown()) {
        ShowPanel(true);
    }
}

void InternetChecker::OnRetryButtonClicked() {
    _panelManuallyClosed = true;
    ShowPanel(false);
    // A retry that only closed the panel would leave the player waiting for the next interval.
    if (!_isChecking) StartCoroutine(OneProbe());
}

void InternetChecker::ShowPanel(bool on) {
    if (noInternetPanel) noInternetPanel->SetActive(on);
}
