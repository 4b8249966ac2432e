/*
 * Turns pointer positions into notices for UI components. A press finds the top-most element,
 * climbs from it to the nearest object handling each kind of notice, and remembers those objects
 * in per-run state; moves and the release go to the remembered objects, not to whatever lies under
 * the pointer by then. The click comes last, after the up notice, and needs a fresh hit test that
 * leads to the same object. Sending to an object directly or by name skips both the hit test and
 * the remembered state.
 */
#include "platform/ui/EventSystem.h"

#include <functional>
#include <string>

#include "platform/app/Screen.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiText.h"

namespace engine {

namespace {
// Calls each enabled component of the target that implements H and tells whether one was reached.
// The target alone is tried; climbing to parents is HandlerOf's work.
template <class H, class F>
bool Deliver(GameObject& target, const Vector2& position, F call) {
    if (!target.IsAlive() || !target.activeInHierarchy() || !CanvasGroup::AllowsRaycasts(target)) return false;
    // Input arrives between frames: what one event's handlers change is saved together at its end.
    PlayerPrefsStore::Group prefsGroup(Engine::Current().prefs());
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components())
        if (dynamic_cast<H*>(c.get()) && c->enabled()) receivers.emplace_back(c.get());
    bool heard = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        // An earlier receiver may have destroyed or disabled this one since the list was made.
        if (!c || !c->isActiveAndEnabled()) continue;
        PointerEventData data;
        data.position = position;
        data.pointerPress = &target;
        call(*dynamic_cast<H*>(c), data);
        heard = true;
    }
    return heard;
}

// The object itself or its nearest parent with an enabled handler of that kind.
template <class H>
GameObject* HandlerOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return &t->gameObject();
    }
    return nullptr;
}

// One willing component is enough: an image with raycastTarget off still takes the pointer if an
// enabled button sits on the same object.
bool TakesRaycasts(const GameObject& go) {
    if (auto* img = go.GetComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* t = go.GetComponent<UiText>(); t && t->enabled() && t->raycastTarget) return true;
    if (auto* b = go.GetComponent<Button>(); b && b->enabled()) return true;
    if (auto* s = go.GetComponent<Slider>(); s && s->enabled()) return true;
    return false;
}

// Where the pointer's press went, per engine run.
class PointerState final : public EngineSystem {
public:
    static PointerState& Get() { return *Engine::Current().GetOrAddSystem<PointerState>(); }
    bool down = false;
    Ref<GameObject> pressed;  // receives up (and drags)
    Ref<GameObject> dragged;
    Ref<GameObject> clickable;
    std::function<void(GameObject&)> clickListener;
};
}  // namespace

bool EventSystem::SendPointerClick(GameObject& target, const Vector2& position) {
    return Deliver<IPointerClickHandler>(target, position,
                                         [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}

bool EventSystem::SendPointerDown(GameObject& target, const Vector2& position) {
    return Deliver<IPointerDownHandler>(target, position,
                                        [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

bool EventSystem::SendPointerUp(GameObject& target, const Vector2& position) {
    return Deliver<IPointerUpHandler>(target, position,
                                      [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
}

bool EventSystem::SendDrag(GameObject& target, const Vector2& position) {
    return Deliver<IDragHandler>(target, position, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

bool EventSystem::ClickByName(std::string_view objectName) {
    for (Button* b : FindObjectsOfType<Button>()) {
        GameObject& go = b->gameObject();
        if (go.name() != objectName) continue;
        // The first button with the name decides: if it cannot be clicked, a later one of the same
        // name is not tried.
        if (!b->IsInteractable() || !CanvasGroup::AllowsRaycasts(go)) {
            Debug::LogError("EventSystem: button '" + std::string(objectName) + "' is not interactable; click ignored");
            return false;
        }
        // Down and up handlers may destroy the object, so the notices after them test this
        // reference first.
        Ref<GameObject> keep(&go);
        SendPointerDown(go);
        if (keep) SendPointerUp(go);
        if (keep) SendPointerClick(go);
        return true;
    }
    Debug::LogError("EventSystem: no active button named '" + std::string(objectName) + "' to click");
    return false;
}

GameObject* EventSystem::RaycastTopmost(const Vector2& screenPoint) {
    GameObject* top = nullptr;
    // Drawing order: the last element drawn under the point is the one on top.
    UiLayout::ForEach(
        static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), [&](const UiElement& e) {
            if (e.rect.Contains(screenPoint) && TakesRaycasts(*e.object) && CanvasGroup::AllowsRaycasts(*e.object))
                top = e.object;
        });
    return top;
}

bool EventSystem::PointerDown(const Vector2& screenPoint) {
    PointerState& s = PointerState::Get();
    GameObject* hit = RaycastTopmost(screenPoint);
    s.down = true;
    // All three are looked up before any handler can change the tree, and may end on different
    // objects: a button inside a draggable parent gets the press and the click while the parent
    // gets the drags.
    s.pressed = HandlerOf<IPointerDownHandler>(hit);
    s.dragged = HandlerOf<IDragHandler>(hit);
    s.clickable = HandlerOf<IPointerClickHandler>(hit);
    if (GameObject* p = s.pressed.get()) SendPointerDown(*p, screenPoint);
    // A hit takes the press even when nothing up its chain handles it, so a plain raycast-target
    // panel stops it from passing through.
    return hit != nullptr;
}

bool EventSystem::PointerMove(const Vector2& screenPoint) {
    PointerState& s = PointerState::Get();
    if (!s.down) return false;
    if (GameObject* d = s.dragged.get()) SendDrag(*d, screenPoint);
    return s.pressed || s.dragged || s.clickable;
}

bool EventSystem::PointerUp(const Vector2& screenPoint) {
    PointerState& s = PointerState::Get();
    if (!s.down) return false;
    // Cleared before the handlers run, so PointerHeldByUi already answers false inside them.
    s.down = false;
    // Taken before the handlers, which may destroy the held objects and so empty the references.
    const bool held = s.pressed || s.dragged || s.clickable;
    if (GameObject* p = s.pressed.get()) SendPointerUp(*p, screenPoint);
    GameObject* c = s.clickable.get();
    // The handling objects are compared, not the elements hit: pressing a button's label and
    // releasing on its background still clicks, while releasing outside the button does not.
    if (c && HandlerOf<IPointerClickHandler>(RaycastTopmost(screenPoint)) == c) {
        if (s.clickListener) s.clickListener(*c);
        // The listener may have destroyed the object, so the reference is tested again.
        if (s.clickable) SendPointerClick(*c, screenPoint);
    }
    s.pressed = nullptr;
    s.dragged = nullptr;
    s.clickable = nullptr;
    return held;
}

void EventSystem::SetClickListener(std::function<void(GameObject&)> listener) {
    PointerState::Get().clickListener = std::move(listener);
}

bool EventSystem::PointerHeldByUi() {
    PointerState& s = PointerState::Get();
    return s.down && (s.pressed || s.dragged || s.clickable);
}

}  // namespace engine
