/*
 * Ties the click listener to the enabled state: OnEnable finds the button if unset and subscribes,
 * and OnDisable removes that same listener.
 */
#include "game_flow/OnButtonClickSound.h"

#include "game_flow/SoundManager.h"

void OnButtonClickSound::OnEnable() {
    if (!button) button = GetComponent<engine::Button>();
    if (button) listener_ = button->onClick.AddListener(this, &OnButtonClickSound::OnButtonClick);
}

void OnButtonClickSound::OnDisable() {
    if (button) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void OnButtonClickSound::OnButtonClick() { SoundManager::PlaySfxClipSound(audioClip, true); }
