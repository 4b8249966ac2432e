// A particle effect as data: playing or not, for how long. Nothing is simulated; a
// non-looping effect stops by itself `main.duration` seconds of game time after Play.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of game time per cycle
        bool loop = true;
        bool playOnAwake = false;  // off, so an effect plays only when the game asks for it
    };
    MainModule main;

    // Both act on the effects of child objects too unless told otherwise.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const;
    bool isStopped() const { return !isPlaying(); }
    // Seconds of game time into the current cycle.
    float time() const;

protected:
    void Awake() override;

private:
    bool playing_ = false;
    double startTime_ = 0;  // game time of the last Play
};

}  // namespace engine
