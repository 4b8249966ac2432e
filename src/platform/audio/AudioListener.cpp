/*
 * Reads and writes the volume and pause flag in AudioState; they are separate, so pausing keeps
 * the volume.
 */
#include "platform/audio/AudioListener.h"

#include <cmath>

#include "platform/audio/AudioState.h"
#include "platform/core/Debug.h"
#include "platform/core/Math.h"

namespace engine {

float AudioListener::volume() { return AudioState::Get().listenerVolume; }

void AudioListener::SetVolume(float v) {
    // Tested before clamping because NaN compares false with both bounds.
    if (std::isnan(v)) {
        Debug::LogError("AudioListener: a NaN volume was refused");
        return;
    }
    AudioState::Get().listenerVolume = Mathf::Clamp01(v);
}

bool AudioListener::pause() { return AudioState::Get().listenerPaused; }
void AudioListener::SetPause(bool v) { AudioState::Get().listenerPaused = v; }

}  // namespace engine
