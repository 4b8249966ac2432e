// Timed interstitial breaks during play. After delayBeforeCountDown seconds of game time without
// a full-screen ad, a pop-up counts down 5 s of real time ("Short ad break in {0} seconds!"); the
// full-screen variant then freezes the game behind its panel for a 7-s countdown (real time);
// then the facade is asked for an interstitial and the clock restarts. The network managers
// restart the clock around every full-screen ad (ResetAdBreaks).
//
// The full-screen countdown freezes the game in this component's own name (engine::Time
// freezes), and the freeze ends with the countdown however it ends: run out, reset or stopped
// from outside, the tap-to-continue button, or the component going away.
//
// The component is scene content: at most one, never made on demand, so its handle is empty in
// scenes without ad breaks and callers test it.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Text.h"

namespace BrimCode::AdBreak {

class AdBreakManager : public engine::MonoBehaviour {
public:
    // Scene settings.
    bool isTesting = false;                        // run whatever the switches say; keep the delay below
    float delayBeforeCountDown = 35;               // seconds of game time between breaks; remote at start
    bool isUseFullScreen = false;                  // the full-screen variant
    engine::Ref<engine::GameObject> mainPanel;     // holds the short countdown
    engine::Ref<engine::GameObject> timerUiPopup;  // the short countdown's pop-up
    engine::Ref<engine::Text> timerText;           // its text
    engine::Ref<engine::GameObject> fullScreenUI;  // the full-screen panel (game frozen)
    engine::Ref<engine::Text> timeCounterText;     // its countdown

    // The registered manager, else one found; null in scenes without ad breaks.
    static AdBreakManager* Instance() { return _instance.GetOrFind(); }

    // Stops the breaks, then starts them again when enabled (the clock restarts).
    void ResetAdBreaks();
    // Starts the breaks when enabled (a button in the scene).
    void StartAdBreakLogic();
    // Stops the breaks and, when enabled, starts a loop `seconds` of game time apart instead of
    // delayBeforeCountDown, until the next reset.
    void RestartAdBreakAt(float seconds);
    void StartAdBreaks();
    // Ends the loop, hides the panels and empties their texts; ends the countdown's freeze.
    void StopAdBreaks();
    // The full-screen panel's button: unfreezes, hides the panel, asks for an interstitial and
    // restarts the clock.
    void TapToContinue();
    void Test_StartAdBreakLogic();

    bool isRunning() const { return _isRunning; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Breaks are on: the remote switch, or the test setting.
    bool Enabled() const;
    engine::Routine AdBreakLoop(float delay);
    void EndFreeze();

    static engine::StaticHandle<AdBreakManager> _instance;
    bool _isRunning = false;
    engine::WaitForSeconds _waitForSeconds{35};
    engine::WaitForSecondsRealtime _waitForSecondsRealtime{1};
    engine::Coroutine _adBreakLoop;
};

}  // namespace BrimCode::AdBreak
