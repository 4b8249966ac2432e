// A panel that hides itself a fixed time of game time after it is shown (so it stays up while
// the game is paused), with events for showing and hiding.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/UiEvent.h"

class DisableWithDelay : public engine::MonoBehaviour {
public:
    float hideDelay = 2;  // seconds of game time
    engine::UiEvent<> onShow;
    engine::UiEvent<> onHide;
    bool hideOnEnable = true;

    void ManualHide();
    void ShowAgain();
    void HideWithCustomDelay(float customDelay);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine HideAfter(float seconds);
};
