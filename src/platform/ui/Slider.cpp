/*
 * Keeps a number within two bounds and reports its changes. Pointer input, bound changes and
 * direct setting all end in Set, which clamps, compares and then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"

namespace engine {

float Slider::Clamp(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    // NaN differs even from itself, so it would pass the equality test below and be announced each
    // time.
    if (std::isnan(v)) {
        Debug::LogError("Slider '" + name() + "': a NaN value was refused");
        return;
    }
    float c = Clamp(v);
    if (c == value_) return;
    // Stored before the event is raised, so a handler that reads value() sees the new one.
    value_ = c;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::OnPointerDown(PointerEventData& eventData) { OnDrag(eventData); }

void Slider::OnDrag(PointerEventData& eventData) {
    if (!interactable || !isActiveAndEnabled() || !CanvasGroup::AllowsInteraction(gameObject())) return;
    UiElement e;
    if (!UiLayout::RectOf(gameObject(), e) || e.rect.width <= 0) return;
    const float t = Mathf::Clamp01((eventData.position.x - e.rect.x) / e.rect.width);
    // Bounds 10 and 20 with t 0.25 give 12.5, which Clamp rounds to 13 for whole numbers.
    SetValue(min_ + (max_ - min_) * t);
}

}  // namespace engine
