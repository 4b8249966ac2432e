/*
 * Works out where UI elements lie on a screen, by two routes that share the same placing and alpha
 * helpers. ForEach goes down from each shown canvas and passes each parent's rectangle and alpha
 * to its children; RectOf climbs from one object to its outermost canvas and then replays that
 * chain downwards. Both give the canvas the whole screen and its direct children the area clear of
 * strips, so a change to one route needs the same change in the other.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSlots.h"

namespace engine {

namespace {

float CanvasScale(const Canvas& c, float w, float h) {
    const auto* scaler = c.GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFor(w, h) : 1.0f;
}

float GroupAlpha(const GameObject& go) {
    float a = 1;
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) a *= g->alpha();
    return a;
}

// Where a canvas's elements are laid out on a screen of a size.
struct Frame {
    float width, height;
    int order;  // the canvas's sortingOrder
    float scale;
};

// An object without a RectTransform passes its parent's rectangle through unchanged, so plain
// grouping objects do not disturb the layout below them.
Rect Place(const GameObject& go, const Rect& parent, const Frame& f) {
    const auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect r = rt->Place(parent, f.scale);
    return rt->keepClearOfSlots ? ScreenSlots::KeepClear(r, f.width, f.height, f.order) : r;
}

void Walk(GameObject& go, Canvas& canvas, const Rect& parent, const Frame& f, float alpha,
          const std::function<void(const UiElement&)>& visit) {
    // An inactive object hides its whole subtree, as its children are never reached.
    if (!go.activeSelf()) return;
    UiElement e{&go, &canvas, Place(go, parent, f), f.scale, alpha * GroupAlpha(go)};
    visit(e);
    for (Transform* ch : go.transform().children()) Walk(ch->gameObject(), canvas, e.rect, f, e.alpha, visit);
}

std::vector<Canvas*> ShownCanvases() {
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    // A canvas nested in another is drawn as part of its parent's tree.
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                  [](Canvas* c) {
                                      if (!c->enabled() || c->renderMode == RenderMode::WorldSpace) return true;
                                      // Looks at every ancestor, not just the parent, so a canvas
                                      // nested at any depth is left out and is not visited twice.
                                      for (Transform* t = c->transform().parent(); t; t = t->parent())
                                          if (t->gameObject().GetComponent<Canvas>()) return true;
                                      return false;
                                  }),
                   canvases.end());
    // Stable, so canvases of equal sortingOrder keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

}  // namespace

void UiLayout::ForEach(float screenWidth, float screenHeight, const std::function<void(const UiElement&)>& visit) {
    const Rect screen{0, 0, screenWidth, screenHeight};
    for (Canvas* c : ShownCanvases()) {
        GameObject& root = c->gameObject();
        if (!root.activeInHierarchy()) continue;
        // The canvas itself covers the screen; its children are placed in what the banner strips
        // that can show over it leave.
        const Frame f{screenWidth, screenHeight, c->sortingOrder, CanvasScale(*c, screenWidth, screenHeight)};
        UiElement e{&root, c, screen, f.scale, GroupAlpha(root)};
        visit(e);
        const Rect area = ScreenSlots::ClearArea(screenWidth, screenHeight, c->sortingOrder);
        for (Transform* ch : root.transform().children()) Walk(ch->gameObject(), *c, area, f, e.alpha, visit);
    }
}

bool UiLayout::RectOf(const GameObject& object, float screenWidth, float screenHeight, UiElement& out) {
    // The chain from the canvas down to the object.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        // No break: the last canvas met on the way up wins, which is the outermost one, matching
        // the nested canvases dropped in ShownCanvases.
        if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    }
    while (!chain.empty() && !chain.back()->GetComponent<Canvas>()) chain.pop_back();
    // By now the chain ends at that canvas; it is empty when no canvas was found. Whether the
    // object is active is not checked.
    if (!canvas || !canvas->enabled() || canvas->renderMode == RenderMode::WorldSpace || chain.empty()) return false;
    const Frame f{screenWidth, screenHeight, canvas->sortingOrder, CanvasScale(*canvas, screenWidth, screenHeight)};
    Rect r{0, 0, screenWidth, screenHeight};
    float alpha = 1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // For the canvas's direct child the parent rectangle becomes the clear area; deeper links
        // use the rectangle of the link before.
        if (it == chain.rbegin() + 1) r = ScreenSlots::ClearArea(screenWidth, screenHeight, canvas->sortingOrder);
        if (it != chain.rbegin()) r = Place(**it, r, f);
        alpha *= GroupAlpha(**it);
    }
    out = {const_cast<GameObject*>(&object), const_cast<Canvas*>(canvas), r, f.scale, alpha};
    return true;
}

bool UiLayout::RectOf(const GameObject& object, UiElement& out) {
    return RectOf(object, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), out);
}

}  // namespace engine
