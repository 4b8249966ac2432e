// A player of clips on an object. Busy (isPlaying) while a started clip or one-shot has not run
// its length in real time, and always while a looping clip plays. A disabled or inactive source
// plays nothing; disabling it stops it, and enabling one with playOnAwake starts its clip.
// Every start is recorded (plays()) so the model can be checked without sound; the first 64
// fit in room reserved when the source is first switched on, later ones grow the record.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    struct PlayRecord {
        AudioClipPtr clip;
        float volume = 1;  // source volume x one-shot scale, at the start
        bool oneShot = false;
        double realTime = 0;  // seconds of real time since start of the run
    };

    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1

    // Starts `clip` from its beginning (replacing a running one; one-shots keep going).
    void Play();
    // Plays a clip once beside whatever is running; volumeScale 0..1 scales the source volume.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    bool isPlaying() const;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    int PlayCount(const std::string& clipName) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
    static double Now();
    float volume_ = 1.0f;
    bool playing_ = false;   // main clip started and not stopped
    double clipEnd_ = 0;     // real time the main clip ends (non-looping)
    double oneShotEnd_ = 0;  // real time the last one-shot ends
    static constexpr std::size_t kReservedPlays = 64;
    std::vector<PlayRecord> plays_;
};

}  // namespace engine
