// Plays a chosen clip whenever its button is pressed, cutting off the effect that plays.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

class OnButtonClickSound : public engine::MonoBehaviour {
public:
    engine::AudioClipPtr audioClip;
    engine::Ref<engine::Button> button;  // if unset, the button on the same object

    void OnButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int listener_ = 0;
};
