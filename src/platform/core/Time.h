// The frame's times, read from the running engine. Game time is scaled by timeScale (0 freezes
// game time, physics and game-time waits); real time is not.
#pragma once

namespace engine {

namespace Time {
double time();                  // seconds of game time since start
double unscaledTime();          // seconds of real time since start, as of this frame
double realtimeSinceStartup();  // seconds of real time since start, read now
float deltaTime();              // game seconds of this frame (scaled, clamped to maximumDeltaTime)
float unscaledDeltaTime();      // real seconds of this frame
float fixedDeltaTime();         // the physics step, 0.02 s of game time
double fixedTime();             // game time of the current physics step
float timeScale();
// A negative, infinite or NaN scale is refused with an error line and leaves the scale unchanged.
void SetTimeScale(float scale);
long frameCount();
float maximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
}  // namespace Time

}  // namespace engine
