/*
 * Derives the playing state from a flag and a start time whenever it is asked, so no update step
 * is needed.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    // Playing again mid-run keeps the start time. A finished one-shot still has playing_ set but
    // counts as stopped, so it restarts.
    if (!isPlaying()) {
        playing_ = true;
        startTime_ = Time::time();
    }
    if (withChildren)
        for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    playing_ = false;
    if (withChildren)
        for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Stop(false);
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return main.loop || Time::time() - startTime_ < main.duration;
}

float ParticleSystem::time() const {
    if (!isPlaying()) return 0;
    double t = Time::time() - startTime_;
    // A 5 s loop reads 2 after 12 s; the duration test avoids fmod by zero.
    return main.loop && main.duration > 0 ? static_cast<float>(std::fmod(t, main.duration)) : static_cast<float>(t);
}

}  // namespace engine
