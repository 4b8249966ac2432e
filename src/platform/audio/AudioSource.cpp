/*
 * Models playback as end times on the real-time clock, without producing sound. Play and
 * PlayOneShot check that the source may play, set an end time and append a record; isPlaying
 * compares those end times with the present. Stop clears the playing state but leaves the records,
 * so PlayCount still counts earlier starts.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace engine {

double AudioSource::Now() { return Engine::Current().realtimeSinceStartup(); }

void AudioSource::SetVolume(float v) {
    // A refused NaN leaves the previous volume in place.
    if (std::isnan(v)) {
        Debug::LogError("AudioSource '" + name() + "': a NaN volume was refused");
        return;
    }
    volume_ = Mathf::Clamp01(v);
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsAlive() && isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource '") + gameObject().name() + "': cannot " + what +
                      " on a disabled or inactive source");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    if (!clip) {
        Debug::LogWarning("AudioSource '" + gameObject().name() + "': Play without a clip");
        return;
    }
    playing_ = true;
    // A restart moves the end: a 2 second clip played at 0 and again at 1.5 ends at 3.5.
    clipEnd_ = Now() + clip->length();
    plays_.push_back({clip, volume_, false, Now()});
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!oneShot) {
        Debug::LogWarning("AudioSource '" + gameObject().name() + "': PlayOneShot without a clip");
        return;
    }
    // Keeps the latest end. With one-shots running until 5.0, a half-second one started at 4.0
    // does not shorten the busy time.
    oneShotEnd_ = std::max(oneShotEnd_, Now() + oneShot->length());
    // The product is fixed at the start: volume 0.8 with scale 0.5 records 0.4, and a later
    // SetVolume does not alter it.
    plays_.push_back({oneShot, volume_ * Mathf::Clamp01(volumeScale), true, Now()});
}

void AudioSource::Stop() {
    playing_ = false;
    oneShotEnd_ = 0;
}

bool AudioSource::isPlaying() const {
    if (!IsAlive() || !isActiveAndEnabled()) return false;
    double now = Now();
    // playing_ stays true after a clip runs out, so the time test is what ends a clip that does
    // not loop.
    if (playing_ && clip && (loop || now < clipEnd_)) return true;
    return now < oneShotEnd_;
}

int AudioSource::PlayCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                          [&](const PlayRecord& r) { return r.clip && r.clip->name() == clipName; }));
}

void AudioSource::OnEnable() {
    // Room for the first starts up front, so a source that plays now and then (a meow every
    // few seconds) does not grow its record during play.
    if (plays_.capacity() < kReservedPlays) plays_.reserve(kReservedPlays);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
