/*
 * Runs a tween one frame at a time: Create registers it, Advance uses up the delay, calls capture_
 * once and adds to elapsed_, and ApplyAt turns that time into eased progress for apply_. Finish
 * ends the run, reached from Advance or Complete. Killing is final, since nothing here clears
 * killed_, while Rewind clears complete_ and allows another run.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

namespace {
// Seconds by which a delay or a duration counts as run out. Each float frame delta is off by up
// to about 1e-7 of itself; this absorbs the sum over any duration a scene uses and stays far
// below one frame.
constexpr double kEndSlack = 1e-5;
}  // namespace

std::shared_ptr<Tween> Tween::Create(float durationSeconds, std::function<void()> capture,
                                     std::function<void(float p)> apply) {
    auto t = std::shared_ptr<Tween>(new Tween());
    // Negated so that NaN, for which >= is false, is caught along with negative numbers.
    if (!(durationSeconds >= 0) || std::isinf(durationSeconds)) {
        Debug::LogError("Tween: duration must be a finite number of seconds >= 0; 0 is used");
        durationSeconds = 0;
    }
    t->duration_ = durationSeconds;
    t->capture_ = std::move(capture);
    t->apply_ = std::move(apply);
    TweenSystem::Get().Add(t);
    return t;
}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    delayLeft_ = delay_;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}
Tween& Tween::SetLink(const Object* target) {
    link_ = target ? target->lifetime() : nullptr;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

double Tween::TotalDuration() const {
    return loops_ < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration_) * loops_;
}

bool Tween::LinkDead() const { return link_ && !link_->alive; }

// Finds the loop and the progress t within it. With a duration of 2 s, elapsed 2.5 is loop 1 at t
// 0.25, which Yoyo turns into 0.75 because odd loops run backwards. A zero duration leaves t at 1.
void Tween::ApplyAt(double elapsed) {
    if (!apply_ || LinkDead()) return;
    float t = 1;
    int loop = 0;
    if (duration_ > 0) {
        // The exact end belongs to the last loop at t 1; the division below would make it the next
        // loop at t 0.
        if (loops_ >= 0 && elapsed >= TotalDuration()) {
            loop = loops_ - 1;
        } else {
            loop = static_cast<int>(std::floor(elapsed / duration_));
            t = static_cast<float>((elapsed - static_cast<double>(loop) * duration_) / duration_);
        }
    }
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    apply_(EaseValue(ease_, t));
}

void Tween::Finish() {
    // The flags are set before the callback, so a Restart inside it (auto-kill off) is not
    // overwritten.
    complete_ = true;
    playing_ = false;
    if (autoKill_) killed_ = true;
    // Copied: the callback may replace itself or kill this tween.
    if (auto fn = onComplete_) fn();
}

void Tween::Advance(float dt) {
    if (killed_ || !playing_ || complete_) return;
    if (LinkDead()) {
        killed_ = true;
        return;
    }
    double step = dt;
    if (delayLeft_ > 0) {
        delayLeft_ -= step;
        if (delayLeft_ > kEndSlack) return;
        // Time beyond the delay counts: with 0.01 s left and a 0.03 s frame, 0.02 s goes into the
        // first step.
        step = delayLeft_ < 0 ? -delayLeft_ : 0;
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        if (capture_) capture_();
    }
    elapsed_ += step;
    bool done = loops_ >= 0 && elapsed_ + kEndSlack >= TotalDuration();
    if (done) elapsed_ = TotalDuration();
    ApplyAt(elapsed_);
    if (auto fn = onUpdate_) fn();
    // onUpdate_ may have killed the tween, and then onComplete_ must not run.
    if (done && !killed_) Finish();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        // Returns at once for endless loops, which are then killed below without onComplete_.
        Complete();
        if (killed_) return;
    }
    killed_ = true;
}

void Tween::Complete() {
    if (killed_ || complete_ || loops_ < 0) return;
    if (!started_) {
        started_ = true;
        if (capture_) capture_();
    }
    elapsed_ = TotalDuration();
    ApplyAt(elapsed_);
    if (auto fn = onUpdate_) fn();
    Finish();
}

void Tween::Pause() { playing_ = false; }

void Tween::Play() {
    if (!killed_ && !complete_) playing_ = true;
}

void Tween::Restart() {
    if (killed_) return;
    Rewind();
    playing_ = true;
}

void Tween::Rewind() {
    if (killed_) return;
    elapsed_ = 0;
    delayLeft_ = delay_;
    complete_ = false;
    playing_ = false;
    // Before the first step no start value has been captured, so nothing is written. started_
    // stays true, so a rerun keeps the start value captured first.
    if (started_) ApplyAt(0);
}

}  // namespace engine
