// The global listener: one volume (0..1) that scales every source of the run. Kept on the
// running engine (AudioState), so each engine starts at full volume.
#pragma once

namespace engine {

class AudioListener {
public:
    static float volume();
    // Clamped to 0..1; NaN is refused with an error line.
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool v);
};

}  // namespace engine
