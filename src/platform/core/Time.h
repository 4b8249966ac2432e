// The frame's times, read from the running engine. Game time is scaled by timeScale (0 freezes
// game time, physics and game-time waits); real time is not.
#pragma once

namespace engine {

class Object;

namespace Time {
double time();                  // seconds of game time since start
double unscaledTime();          // seconds of real time since start, as of this frame
double realtimeSinceStartup();  // seconds of real time since start, read now
float deltaTime();              // game seconds of this frame (scaled, clamped to maximumDeltaTime)
float unscaledDeltaTime();      // real seconds of this frame
float fixedDeltaTime();         // the physics step, 0.02 s of game time
double fixedTime();             // game time of the current physics step
// The effective scale: 0 while any freeze is held, else the game's own scale.
float timeScale();
// Sets the game's own scale; freezes held by components stay in force. A negative, infinite or
// NaN scale is refused with an error line and leaves the scale unchanged.
void SetTimeScale(float scale);
// The scale the game set, whatever freezes are held.
float gameTimeScale();

// Freezes have owners, so one panel closing cannot un-freeze a panel another still shows: a
// component takes a freeze in its own name and releases its own. Taking it twice holds one
// freeze; releasing one that is not held does nothing. A freeze whose owner is destroyed is
// released at the next frame, with a warning naming the owner.
void Freeze(const Object* owner);
void ReleaseFreeze(const Object* owner);
bool HoldsFreeze(const Object* owner);
bool IsFrozen();
long frameCount();
float maximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
}  // namespace Time

}  // namespace engine
