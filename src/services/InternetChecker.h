// The connectivity check of a scene: every checkInterval seconds of game time a real HTTP HEAD
// request goes to the probe address of the build settings (web.probe, with probeTimeoutSeconds
// of real time), and while it fails the no-internet panel is shown. Its button only closes the
// panel (it sends no probe); a panel the player closed stays closed while probes fail, until the
// device itself reports no network (looked at recheckDelayAfterClose seconds of game time after a
// failed probe). A successful probe hides the panel and forgets the
// player's close. The loop stands still while the game is frozen and ends with the component.
//
// The whole check is gated by a switch read once when the scene starts (the scene builder hands
// it the remote switch InternetCheckPopup); off, no request is ever sent and the panel stays as
// the scene left it.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/Button.h"
#include "sdk/HeadProbe.h"

class InternetChecker : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> noInternetPanel;
    engine::Ref<engine::Button> retryButton;
    float checkInterval = 5;            // seconds of game time between two probes
    float recheckDelayAfterClose = 10;  // seconds of game time, after a failed probe while closed
    // Read once at start; unset, the check runs (the switch's in-app default).
    std::function<bool()> checkSwitch;

    bool _isChecking = false;           // a probe is running
    bool _panelManuallyClosed = false;  // the player closed the panel

    // The button: closes the panel and remembers the player's close; no probe.
    void OnRetryButtonClicked();
    engine::Routine CheckInternetRoutine();
    // One probe; ends when its answer (or time-out) has been acted on. The loop makes the same
    // steps itself, so that its probes allocate nothing on the main thread (a routine's frame
    // would, every 5 s).
    engine::Routine CheckInternetConnection();

    int probesSent() const { return probesSent_; }

protected:
    void Start() override;
    // The routines end with the object; a probe cut short is not running any more.
    void OnDisable() override { _isChecking = false; }

private:
    void SendProbe();
    // Acts on the answer; true when the device must be asked after recheckDelayAfterClose.
    bool OnAnswer();
    void OnRecheck();
    void ShowPanel(bool on);
    bool PanelShown() const { return noInternetPanel && noInternetPanel->activeSelf(); }

    std::unique_ptr<sdk::HeadProbe> probe_ = std::make_unique<sdk::HeadProbe>();
    engine::WaitUntil answered_{[this] { return probe_->done(); }};
    int probesSent_ = 0;
    bool warnedNoAddress_ = false;
};
