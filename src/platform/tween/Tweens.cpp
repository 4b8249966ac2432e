/*
 * Builds tweens from a getter and a setter: the getter fills a start value when the tween begins,
 * and each step blends from it to the end value. The makers for engine objects wrap a raw pointer
 * in those two functions and link the tween to the object, so that the per-frame step stops before
 * using a dead target.
 */
#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace engine {

namespace {
// The start value lives on the heap because both callbacks share it: capture writes it and apply
// reads it. From 20 to 100, p 0.25 sets 40; a p above 1, as OutBack gives, goes past the end
// value.
TweenPtr FloatTween(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    auto start = std::make_shared<float>(0.0f);
    return Tween::Create(
        duration, [getter, start] { *start = getter(); },
        [setter, start, endValue](float p) { setter(*start + (endValue - *start) * p); });
}

TweenPtr VectorTween(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                     const Vector3& endValue, float duration) {
    auto start = std::make_shared<Vector3>();
    return Tween::Create(
        duration, [getter, start] { *start = getter(); },
        [setter, start, endValue](float p) { setter(*start + (endValue - *start) * p); });
}

// Gives callers a real tween instead of null, so chained setters still work. It is killed before
// its first step, so no callback of its runs and the TweenSystem drops it at its next update.
TweenPtr Refused(const char* what) {
    Debug::LogError(std::string("Tweens::") + what + ": no target; nothing is animated");
    auto t = Tween::Create(0, nullptr, nullptr);
    t->Kill();
    return t;
}
}  // namespace

// No link is set here: whatever the getter and setter refer to must outlive the tween, unless the
// caller adds SetLink.
TweenPtr Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    if (!getter || !setter) return Refused("To");
    return FloatTween(std::move(getter), std::move(setter), endValue, duration);
}

TweenPtr Tweens::DOValue(Slider* slider, float endValue, float duration) {
    if (!slider) return Refused("DOValue");
    auto t = FloatTween([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, endValue,
                        duration);
    t->SetLink(slider);
    return t;
}

TweenPtr Tweens::DOFillAmount(Image* image, float endValue, float duration) {
    if (!image) return Refused("DOFillAmount");
    auto t = FloatTween([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
                        endValue, duration);
    t->SetLink(image);
    return t;
}

TweenPtr Tweens::DOLocalMove(Transform& tr, const Vector3& endValue, float duration) {
    Transform* p = &tr;
    auto t = VectorTween([p] { return p->localPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); },
                         endValue, duration);
    t->SetLink(&tr.gameObject());
    return t;
}

// Angles are blended as plain numbers, not by the shortest turn: from 350 to 10 the halfway value
// is 180.
TweenPtr Tweens::DOLocalRotate(Transform& tr, const Vector3& endEuler, float duration) {
    Transform* p = &tr;
    auto t = VectorTween([p] { return p->localEulerAngles(); }, [p](const Vector3& v) { p->SetLocalEulerAngles(v); },
                         endEuler, duration);
    t->SetLink(&tr.gameObject());
    return t;
}

TweenPtr Tweens::DOScale(Transform& tr, const Vector3& endValue, float duration) {
    Transform* p = &tr;
    auto t = VectorTween([p] { return p->localScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, endValue,
                         duration);
    t->SetLink(&tr.gameObject());
    return t;
}

}  // namespace engine
