// A tween: drives one value from its start to an end over a duration, on game time (default;
// stands still at time scale 0) or real time (SetUpdate(true)). The start value is read when the
// tween begins, after its delay. Tweens are advanced once per frame by the TweenSystem.
//
//     Tweens::DOValue(slider, 100, 10).SetEase(Ease::Linear).OnComplete([] { ... });
//
// A completed tween is killed (and forgotten) unless SetAutoKill(false). A tween linked to an
// object dies quietly with it. Kill() never runs the completion callback; Kill(true) jumps to
// the end and runs it.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    // `capture` reads the start value; `apply` writes the value at eased progress p (0..1).
    // Prefer the makers in Tweens.h.
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    static std::shared_ptr<Tween> Create(float durationSeconds, std::function<void()> capture,
                                         std::function<void(float p)> apply);

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    // true: real (unscaled) time; false: game time.
    Tween& SetUpdate(bool unscaledTime);
    // loops < 0 repeats for ever; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetLink(const Object* target);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Back to the start value (delay again) and playing.
    void Restart();
    // Back to the start value (delay again) and paused.
    void Rewind();
    // Jumps to the end and runs the completion.
    void Complete();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return static_cast<float>(elapsed_); }  // seconds into the loops, delay excluded
    bool unscaled() const { return unscaled_; }
    Ease ease() const { return ease_; }

    // Called by the TweenSystem once per frame with that frame's game or real delta.
    void Advance(float dt);

private:
    Tween() = default;
    double TotalDuration() const;
    void ApplyAt(double elapsed);
    bool LinkDead() const;
    void Finish();

    float duration_ = 0;
    float delay_ = 0;
    // Summed in double: frame deltas are floats whose rounding, summed in float, leaves a tween
    // short of its duration on the frame that completes it.
    double delayLeft_ = 0;
    double elapsed_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool autoKill_ = true;
    bool started_ = false;
    bool playing_ = true;
    bool complete_ = false;
    bool killed_ = false;
    std::shared_ptr<const Lifetime> link_;
    std::function<void()> capture_;
    std::function<void(float)> apply_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine
