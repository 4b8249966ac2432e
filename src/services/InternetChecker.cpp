/*
 * Runs the connectivity probe as a coroutine and turns each answer into panel state. SendProbe
 * starts a request, answered_ resumes the routine once probe_ is done, and OnAnswer updates the
 * panel and says whether a delayed OnRecheck must follow. The button reaches the routines only
 * through _panelManuallyClosed, which the next failed answer reads.
 */
#include "services/InternetChecker.h"

#include "platform/app/Network.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"

using namespace engine;

void InternetChecker::Start() {
    if (checkSwitch && !checkSwitch()) return;
    if (retryButton) retryButton->onClick.AddListener(this, &InternetChecker::OnRetryButtonClicked);
    StartCoroutine(CheckInternetRoutine());
}

Routine InternetChecker::CheckInternetRoutine() {
    const WaitForSeconds interval(checkInterval);  // game time: no probe starts while frozen
    const WaitForSeconds recheck(recheckDelayAfterClose);
    for (;;) {
        // When CheckInternetConnection holds the flag, this turn sends nothing and just waits out
        // another interval.
        if (!_isChecking) {
            _isChecking = true;
            SendProbe();
            co_await answered_;
            if (OnAnswer()) {
                co_await recheck;
                OnRecheck();
            }
            // Cleared only after the recheck wait, so with the defaults a failed probe behind a
            // closed panel puts the next one about 10 + 5 = 15 s later.
            _isChecking = false;
        }
        co_await interval;
    }
}

Routine InternetChecker::CheckInternetConnection() {
    _isChecking = true;
    SendProbe();
    co_await answered_;
    if (OnAnswer()) {
        co_await WaitForSeconds(recheckDelayAfterClose);
        OnRecheck();
    }
    _isChecking = false;
}

void InternetChecker::SendProbe() {
    const sdk::BuildSettings& build = sdk::ServiceHub::Get().build();
    if (build.web.probe.empty() && !warnedNoAddress_) {
        warnedNoAddress_ = true;
        Debug::LogWarning("InternetChecker: no probe address in the build settings (web.probe); every probe fails");
    }
    if (probe_->Send(build.web.probe, build.probeTimeoutSeconds)) ++probesSent_;
}

bool InternetChecker::OnAnswer() {
    if (probe_->ok()) {
        ShowPanel(false);
        _panelManuallyClosed = false;
        return false;
    }
    if (_panelManuallyClosed) return true;
    if (!PanelShown()) ShowPanel(true);
    return false;
}

void InternetChecker::OnRecheck() {
    // A failed probe alone does not undo the player's close; the device must also report no
    // network.
    if (Network::IsReachable()) return;
    _panelManuallyClosed = false;
    ShowPanel(true);
}

void InternetChecker::OnRetryButtonClicked() {
    // Only the close: the loop's next probe, at its own interval, says whether the connection is
    // back. Sending one here as well would show the panel again as soon as that probe failed.
    _panelManuallyClosed = true;
    ShowPanel(false);
}

void InternetChecker::ShowPanel(bool on) {
    if (noInternetPanel) noInternetPanel->SetActive(on);
}
