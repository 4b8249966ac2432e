/*
 * Turns wait objects into WaitState records stamped with the current frame, which the awaiter
 * stores in the suspending routine's promise. Nested routines run at once instead, and the parent
 * suspends only if the child does.
 */
#include "platform/core/Routine.h"

#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

double CheckedWaitSeconds(double seconds, const char* waitName) {
    // NaN fails every comparison, so the sign test alone would let it through.
    if (std::isnan(seconds) || seconds < 0) {
        Debug::LogError(std::string(waitName) + ": invalid duration " + std::to_string(seconds) +
                        ", waiting one frame instead");
        return 0;
    }
    return seconds;
}

long CurrentFrame() {
    Engine* e = Engine::TryCurrent();
    return e ? e->frameCount() : 0;
}
double CurrentGameTime() {
    Engine* e = Engine::TryCurrent();
    return e ? e->time() : 0;
}
double CurrentRealTime() {
    Engine* e = Engine::TryCurrent();
    return e ? e->unscaledTime() : 0;
}

bool Routine::NestedAwaiter::await_suspend(Handle p) {
    parent = p;
    // Stored before the child runs, so that destroying the parent's frame also destroys the
    // child's.
    parent.promise().child = child;
    child.resume();
    if (child.done()) return false;  // ended in its first segment: the caller goes straight on
    parent.promise().wait = WaitState{WaitKind::Child, CurrentFrame(), 0, nullptr, nullptr};
    return true;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child) return;
    // The parent's promise owned the child until here; an error in it carries on up.
    std::exception_ptr err = child.promise().error;
    // The error is copied first because it lives in the child's frame. Clearing this handle keeps
    // the parent's promise from destroying that frame a second time.
    parent.promise().child = {};
    child.destroy();
    child = {};
    if (err) std::rethrow_exception(err);
}

WaitAwaiter NextFrame::operator co_await() const {
    return {WaitState{WaitKind::NextFrame, CurrentFrame(), 0, nullptr, nullptr}};
}

WaitAwaiter WaitForSeconds::operator co_await() const {
    double s = CheckedWaitSeconds(seconds, "WaitForSeconds");
    // The deadline is absolute: 1.5 seconds asked at game time 12 ends at 13.5.
    return {WaitState{WaitKind::GameTime, CurrentFrame(), CurrentGameTime() + s, nullptr, nullptr}};
}

WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
    double s = CheckedWaitSeconds(seconds, "WaitForSecondsRealtime");
    return {WaitState{WaitKind::RealTime, CurrentFrame(), CurrentRealTime() + s, nullptr, nullptr}};
}

WaitAwaiter WaitUntil::operator co_await() const {
    // Calling an empty std::function throws, so a missing predicate becomes a one-frame wait.
    if (!predicate) return {WaitState{WaitKind::NextFrame, CurrentFrame(), 0, nullptr, nullptr}};
    // Only the predicate's address is kept, so the wait object must outlive the suspension; a
    // temporary in the co_await expression does.
    return {WaitState{WaitKind::Until, CurrentFrame(), 0, &predicate, nullptr}};
}

WaitAwaiter WaitWhile::operator co_await() const {
    if (!predicate) return {WaitState{WaitKind::NextFrame, CurrentFrame(), 0, nullptr, nullptr}};
    return {WaitState{WaitKind::While, CurrentFrame(), 0, &predicate, nullptr}};
}

WaitAwaiter WaitForEndOfFrame::operator co_await() const {
    return {WaitState{WaitKind::EndOfFrame, CurrentFrame(), 0, nullptr, nullptr}};
}

WaitAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& op) {
    if (!op) {
        Debug::LogError("co_await on an empty async operation; waiting one frame instead");
        return {WaitState{WaitKind::NextFrame, CurrentFrame(), 0, nullptr, nullptr}};
    }
    // The raw pointer holds no ownership, so the awaited shared_ptr must stay alive until the
    // routine resumes.
    return {WaitState{WaitKind::Operation, CurrentFrame(), 0, nullptr, op.get()}};
}

}  // namespace engine
