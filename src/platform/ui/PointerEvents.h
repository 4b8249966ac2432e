// Pointer notices of the UI model: what a component implements to hear a press, a release or a
// click on its object. The front-end (or automation) delivers them through EventSystem.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position;  // screen pixels; zero when automation clicks by name
    int button = 0;    // 0 left, 1 right, 2 middle
    int clickCount = 1;
    GameObject* pointerPress = nullptr;  // the object the notice is delivered to
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Pointer moves while pressed on the object (the front-end's mouse acts as one finger).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
