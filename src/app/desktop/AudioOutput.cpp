#include "app/desktop/AudioOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/Debug.h"

namespace app {

namespace {

// The sound library underneath SDL writes its own complaints straight to the process's standard
// error when there is no device ("ALSA lib ... cannot find card '0'", a dozen lines). The game
// says it once in its own words instead, so standard error is pointed at /dev/null while SDL
// looks for a device. Only this thread's start-up runs then; the game's own lines go through
// the logger on this same thread, so none of them is lost.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// One line on the console whatever the game's debug-log switch lets through (it is off in a
// shipped run); the log gets it as a plain line, so a console that shows warnings does not say
// it twice.
void SaySilent(const std::string& why) {
    const std::string line = "No sound device (" + why + "); the game runs silent";
    std::fprintf(stderr, "mischief: %s\n", line.c_str());
    engine::Debug::Log("Desktop: " + line);
}

}  // namespace

AudioOutput::AudioOutput() {
    if (std::string why = Open(); !why.empty()) SaySilent(why);
}

std::string AudioOutput::Open() {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // The mixer is made before the device can call back into it.
    mixer_ = std::make_unique<engine::AudioMixer>(want.freq);
    playback_ = std::make_unique<engine::AudioPlayback>(*mixer_);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    if (have.freq != want.freq) {
        mixer_ = std::make_unique<engine::AudioMixer>(have.freq);
        playback_ = std::make_unique<engine::AudioPlayback>(*mixer_);
    }
    SDL_PauseAudioDevice(device_, 0);
    return "";
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    // Closing comes first: it ends the callbacks before the mixer they read is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Sync() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    playback_->Sync();
    listener_ = playback_->listenerVolume();
    SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    // A frame is two 4-byte floats, so 8192 bytes make 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    out->mixer_->Mix(reinterpret_cast<float*>(stream), frames, out->listener_);
}

}  // namespace app
