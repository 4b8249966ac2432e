/*
 * Answers whether input may reach an object by asking the canvas groups on it and on its
 * ancestors.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace engine {

namespace {
// Stops at the first group that fails pass; with no group up to the root, the answer is true.
template <class P>
bool AllGroups(const GameObject& go, P pass) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (!pass(*g)) return false;
    return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    return AllGroups(go, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
    return AllGroups(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace engine
