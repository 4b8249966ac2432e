// Makers of the tweens the game uses. Each starts at once (first step next frame), on game time
// with the default easing; chain SetUpdate(true), SetEase, SetDelay, OnUpdate, OnComplete.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {

class Image;
class Slider;
class Transform;

namespace Tweens {
// A plain float through a getter (read once, when the tween begins) and a setter.
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
// A slider's value (announced through its onValueChanged); dies with the slider.
TweenPtr DOValue(Slider* slider, float endValue, float duration);
// An image's fill amount; dies with the image.
TweenPtr DOFillAmount(Image* image, float endValue, float duration);
// Local position, local rotation (Euler degrees, each angle separately) and local scale of an
// object's transform; die with the object.
TweenPtr DOLocalMove(Transform& t, const Vector3& endValue, float duration);
TweenPtr DOLocalRotate(Transform& t, const Vector3& endEuler, float duration);
TweenPtr DOScale(Transform& t, const Vector3& endValue, float duration);
}  // namespace Tweens

}  // namespace engine
