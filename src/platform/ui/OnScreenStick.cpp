/*
 * Turns pointer positions into a stored direction and shifts the knob to match. Press and drag
 * share OnDrag, which takes the element's rectangle from UiLayout; release zeroes the direction
 * whether or not the component is active.
 */
#include "platform/ui/OnScreenStick.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace engine {

void OnScreenStick::OnDrag(PointerEventData& eventData) {
    UiElement e;
    if (!isActiveAndEnabled() || !UiLayout::RectOf(gameObject(), e) || e.rect.width <= 0 || e.rect.height <= 0) return;
    // In a rectangle 200 wide at x 100, a pointer at 250 gives (250 - 200) / 100 = 0.5.
    Vector2 v{(eventData.position.x - (e.rect.x + e.rect.width * 0.5f)) / (e.rect.width * 0.5f),
              (eventData.position.y - (e.rect.y + e.rect.height * 0.5f)) / (e.rect.height * 0.5f)};
    if (const float m = v.magnitude(); m > 1) v = v * (1.0f / m);
    value_ = v;
    MoveKnob();
}

void OnScreenStick::OnPointerUp(PointerEventData& /*eventData*/) {
    value_ = {};
    MoveKnob();
}

void OnScreenStick::MoveKnob() {
    Transform* knob = transform().Find("Knob");
    auto* own = GetComponent<RectTransform>();
    if (!knob || !own) return;
    if (auto* rt = knob->gameObject().GetComponent<RectTransform>())
        rt->anchoredPosition = {value_.x * own->sizeDelta.x * 0.5f, value_.y * own->sizeDelta.y * 0.5f};
}

}  // namespace engine
