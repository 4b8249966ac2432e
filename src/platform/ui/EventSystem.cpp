#include "platform/ui/EventSystem.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

namespace {
template <class H, class F>
bool Deliver(GameObject& target, F call) {
    if (!target.IsAlive() || !target.activeInHierarchy() || !CanvasGroup::AllowsRaycasts(target)) return false;
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components())
        if (dynamic_cast<H*>(c.get()) && c->enabled()) receivers.emplace_back(c.get());
    bool heard = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        PointerEventData data;
        data.pointerPress = &target;
        call(*dynamic_cast<H*>(c), data);
        heard = true;
    }
    return heard;
}
}  // namespace

bool EventSystem::SendPointerClick(GameObject& target) {
    return Deliver<IPointerClickHandler>(target, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}

bool EventSystem::SendPointerDown(GameObject& target) {
    return Deliver<IPointerDownHandler>(target, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

bool EventSystem::SendPointerUp(GameObject& target) {
    return Deliver<IPointerUpHandler>(target, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
}

bool EventSystem::ClickByName(std::string_view objectName) {
    for (Button* b : FindObjectsOfType<Button>()) {
        GameObject& go = b->gameObject();
        if (go.name() != objectName) continue;
        if (!b->IsInteractable() || !CanvasGroup::AllowsRaycasts(go)) {
            Debug::LogError("EventSystem: button '" + std::string(objectName) + "' is not interactable; click ignored");
            return false;
        }
        Ref<GameObject> keep(&go);
        SendPointerDown(go);
        if (keep) SendPointerUp(go);
        if (keep) SendPointerClick(go);
        return true;
    }
    Debug::LogError("EventSystem: no active button named '" + std::string(objectName) + "' to click");
    return false;
}

}  // namespace engine
