/*
 * Forwards each call to whatever engine Engine::TryCurrent returns at that moment; nothing is
 * cached here. Without an engine the getters fall back to neutral values, such as 0 for times and
 * 1 for scales, and the setters do nothing, so callers need no check of their own.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace engine::Time {

namespace {
Engine* E() { return Engine::TryCurrent(); }
}  // namespace

double time() { return E() ? E()->time() : 0.0; }
double unscaledTime() { return E() ? E()->unscaledTime() : 0.0; }
double realtimeSinceStartup() { return E() ? E()->realtimeSinceStartup() : 0.0; }
float deltaTime() { return E() ? E()->deltaTime() : 0.0f; }
float unscaledDeltaTime() { return E() ? E()->unscaledDeltaTime() : 0.0f; }
float fixedDeltaTime() { return E() ? E()->settings().fixedDeltaTime : 0.02f; }
double fixedTime() { return E() ? E()->fixedTime() : 0.0; }
float timeScale() { return E() ? E()->timeScale() : 1.0f; }
void SetTimeScale(float s) {
    if (E()) E()->SetTimeScale(s);
}
float gameTimeScale() { return E() ? E()->gameTimeScale() : 1.0f; }
void Freeze(const Object* owner) {
    if (E()) E()->Freeze(owner);
}
void ReleaseFreeze(const Object* owner) {
    if (E()) E()->ReleaseFreeze(owner);
}
bool HoldsFreeze(const Object* owner) { return E() && E()->HoldsFreeze(owner); }
bool IsFrozen() { return E() && E()->IsFrozen(); }
long frameCount() { return E() ? E()->frameCount() : 0; }
float maximumDeltaTime() { return E() ? E()->maximumDeltaTime() : 1.0f / 3.0f; }
void SetMaximumDeltaTime(float s) {
    // The comparison refuses zero, negative and NaN limits without a message; the old limit then
    // stays in force.
    if (E() && s > 0) E()->SetMaximumDeltaTime(s);
}

}  // namespace engine::Time
