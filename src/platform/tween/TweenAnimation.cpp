/*
 * Wraps one Tween around the component's fields. Build copies the timing settings into the tween,
 * while ApplyProgress reads the from and to values at each step, so changing those takes effect in
 * mid-run. Start, DOPlay, DORestart and DORewind build the tween on demand; DOPause and DOKill act
 * only on an existing one.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace engine {

void TweenAnimation::Start() {
    if (!tween_) Build();
}

bool TweenAnimation::Build() {
    if (property == TweenProperty::Float && !floatSetter) {
        Debug::LogError("TweenAnimation '" + gameObject().name() +
                        "': a float tween without a setter; nothing is animated");
        return false;
    }
    // No capture is needed because the start value is a field. The callback holds this, so the
    // link below and the kill in OnDestroy end the tween with the component.
    tween_ = Tween::Create(duration, nullptr, [this](float p) { ApplyProgress(p); });
    tween_->SetEase(ease).SetDelay(delay).SetUpdate(ignoreTimeScale).SetLoops(loops, loopType).SetAutoKill(false);
    tween_->SetLink(this);
    tween_->OnComplete([this] { onComplete.Invoke(); });
    if (!autoPlay) tween_->Pause();
    return true;
}

void TweenAnimation::ApplyProgress(float p) {
    Transform& t = transform();
    Vector3 v = from + (to - from) * p;
    switch (property) {
        case TweenProperty::LocalPosition:
            t.SetLocalPosition(v);
            break;
        case TweenProperty::LocalRotation:
            t.SetLocalEulerAngles(v);
            break;
        case TweenProperty::LocalScale:
            t.SetLocalScale(v);
            break;
        case TweenProperty::Float:
            floatSetter(fromValue + (toValue - fromValue) * p);
            break;
    }
}

void TweenAnimation::DORestart() {
    if (!tween_ && !Build()) return;
    // A tween that has not begun writes nothing on Rewind, so the start value is written here.
    ApplyProgress(EaseValue(ease, 0));
    tween_->Restart();
}

void TweenAnimation::DORewind() {
    if (!tween_ && !Build()) return;
    ApplyProgress(EaseValue(ease, 0));
    tween_->Rewind();
}

void TweenAnimation::DOPause() {
    if (tween_) tween_->Pause();
}

void TweenAnimation::DOPlay() {
    if (!tween_ && !Build()) return;
    tween_->Play();
}

void TweenAnimation::DOKill() {
    if (tween_) tween_->Kill();
    // Dropping the killed tween lets a later DOPlay or DORestart build a new one.
    tween_.reset();
}

void TweenAnimation::OnDestroy() { DOKill(); }

}  // namespace engine
