// A value between minValue and maxValue (whole numbers when asked). Every change of the value,
// including one made by moving a bound, is announced through onValueChanged; setting the value
// it already has announces nothing. The pointer drags it along its rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Slider : public Behaviour, public IPointerDownHandler, public IDragHandler {
public:
    UiEvent<float> onValueChanged;
    bool interactable = true;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Bounds re-clamp the value (and announce it if it moved). A minimum above the maximum is
    // allowed, as the platform does: the value then sits at the maximum.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool v);
    // 0..1 position of the value between the bounds.
    float normalizedValue() const;

    // Pressing or dragging sets the value from the pointer's place along the slider's rectangle
    // (left end minValue, right end maxValue), announcing it; ignored when not interactable.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
};

}  // namespace engine
