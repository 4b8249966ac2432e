// Sound out of the desktop build: an SDL2 audio device whose callback runs the engine's mixer.
// Without a device (none present, or SDL's audio cannot start) it says so in one line of its own
// on standard error (and a warning in the log), the sound library's own messages kept off the
// console, and the game runs silent. Headless runs never make one.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayback.h"

namespace app {

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return device_ != 0; }
    // Once a frame on the engine's thread: brings the voices in line with the audio sources.
    void Sync();

private:
    // Empty when the device is open, else why not.
    std::string Open();
    static void Callback(void* self, Uint8* stream, int bytes);
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::AudioPlayback> playback_;
    float listener_ = 1;  // read by the callback under the device's lock
};

}  // namespace app
