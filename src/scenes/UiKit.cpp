/*
 * Builds UI objects in layers: Child makes a named object, Place gives it a rect, and the Make
 * functions add the component and its starting look. Callers refine the result afterwards, since a
 * second Place or Look overwrites what the first one set. Arrange does the same for a whole screen
 * from a table, finding its elements by name through FindUnder, so the names given at build time
 * are the keys that later layout depends on.
 */
#include "scenes/UiKit.h"

#include "platform/core/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace scenes {

using namespace engine;

RectTransform* Place(GameObject* go, Anchor anchor, const Vector2& position, const Vector2& size) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    struct Preset {
        Vector2 min, max, pivot;
    };
    // Rows stand in the order of the Anchor enum, whose value is the index: Anchor::Bottom is 7
    // and picks {0.5, 0}. A new anchor needs its row at the same position. y runs up, so 1 is the
    // top edge.
    static const Preset kPresets[] = {
        {{0, 1}, {0, 1}, {0, 1}},
        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
        {{1, 1}, {1, 1}, {1, 1}},
        {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
        {{0, 0}, {0, 0}, {0, 0}},
        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
        {{1, 0}, {1, 0}, {1, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}},
        {{0, 1}, {1, 1}, {0.5f, 1}},
        {{0, 0}, {1, 0}, {0.5f, 0}},
        {{0, 0}, {0, 1}, {0, 0.5f}},
        {{1, 0}, {1, 1}, {1, 0.5f}},
    };
    const Preset& p = kPresets[static_cast<int>(anchor)];
    rt->SetAnchors(p.min, p.max, p.pivot);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& localPosition) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition(localPosition);
    return go;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(5);  // "UI"
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<CanvasScaler>();
    return go;
}

GameObject* MakePanel(GameObject* parent, const std::string& name, bool shown) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Stretch, {}, {0, 0});
    go->SetActive(shown);
    return go;
}

// Reuses an Image that is already there. The radius is written every time, so calling this on a
// finished button without one takes its corners from 28 to 0.
Image* Look(GameObject* go, const Color& colour, float radius) {
    auto* img = go->GetComponent<Image>();
    if (!img) img = go->AddComponent<Image>();
    img->color = colour;
    img->cornerRadius = radius;
    return img;
}

Text* MakeText(GameObject* parent, const std::string& name, const std::string& text, float size, TextAnchor alignment) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Stretch, {}, {0, 0});
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->color = Palette::kText;
    t->fontSize = size;
    t->alignment = alignment;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, std::function<void()> onClick,
                   const Color& colour) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Center, {}, {360, 100});
    Look(go, colour, 28);
    auto* b = go->AddComponent<Button>();
    // The negative size is a margin: in a 360 x 100 button the label gets 336 x 92, 12 units clear
    // at each side and 4 above and below. An empty label makes no child.
    if (!label.empty()) Place(&MakeText(go, "Label", label, 44)->gameObject(), Anchor::Stretch, {}, {-24, -8});
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// `button` must carry the Button component itself; its children are not searched.
UiEvent<>& OnClick(GameObject* button) { return button->GetComponent<Button>()->onClick; }

Slider* MakeSlider(GameObject* parent, const std::string& name, float min, float max, float value) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Center, {}, {600, 48});
    auto* s = go->AddComponent<Slider>();
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->SetValueWithoutNotify(value);
    return s;
}

Image* MakeImage(GameObject* parent, const std::string& name, float fill) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Stretch, {}, {0, 0});
    auto* img = go->AddComponent<Image>();
    img->SetFillAmount(fill);
    return img;
}

UiIcon* MakeIcon(GameObject* parent, const std::string& name, IconShape shape, const Color& colour) {
    GameObject* go = Child(parent, name);
    Place(go, Anchor::Stretch, {}, {0, 0});
    auto* icon = go->AddComponent<UiIcon>();
    icon->shape = shape;
    icon->color = colour;
    return icon;
}

// Depth first, with `root` tested before its children: a match deep under the first child wins
// over one directly beneath a later child.
GameObject* FindUnder(GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (Transform* ch : root->transform().children())
        if (GameObject* g = FindUnder(&ch->gameObject(), name)) return g;
    return nullptr;
}

// The explicit vector selects the other overload; passing `table` on as it is would call this one
// again without end.
void Arrange(GameObject* root, std::initializer_list<Placement> table) { Arrange(root, std::vector<Placement>(table)); }

void Arrange(GameObject* root, const std::vector<Placement>& table) {
    for (const Placement& p : table) {
        GameObject* go = FindUnder(root, p.name);
        if (!go) {
            Debug::LogError("UiKit: no element '" + p.name + "' under '" + root->name() + "' to place");
            // A missing name costs only its own row; the rest of the table is still placed.
            continue;
        }
        Place(go, p.anchor, p.position, p.size);
        // `own` is kept apart from `text`: a font size may reach a button's label, but a colour
        // may not.
        auto* own = go->GetComponent<UiText>();
        UiText* text = own;
        if (!text)
            if (Transform* label = go->transform().Find("Label")) text = label->gameObject().GetComponent<UiText>();
        if (p.fontSize > 0 && text) text->fontSize = p.fontSize;
        if (p.colour.a > 0) {
            if (auto* img = go->GetComponent<Image>())
                img->color = p.colour;
            else if (own)
                own->color = p.colour;
        }
    }
}

}  // namespace scenes
