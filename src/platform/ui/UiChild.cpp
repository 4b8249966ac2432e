/*
 * Builds UI elements in code: one helper makes a child object with its rectangle, the other labels
 * an existing object, each returning the component it added for further setup.
 */
#include "platform/ui/UiChild.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
constexpr int kUiLayer = 5;  // "UI"
}

RectTransform* MakeUiChild(GameObject* parent, const std::string& name, const Vector2& anchor, const Vector2& offset,
                           const Vector2& size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kUiLayer);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // Equal anchors mean no stretching with the parent, so sizeDelta is the whole size.
    rt->SetAnchors(anchor, anchor, anchor);
    rt->anchoredPosition = offset;
    rt->sizeDelta = size;
    return rt;
}

Text* AddLabel(GameObject* go, const std::string& text, float fontSize, const Color& colour) {
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->color = colour;
    return t;
}

}  // namespace engine
