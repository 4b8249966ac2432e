#include "scenes/UiKit.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace scenes {

using namespace engine;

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
    return go;
}

GameObject* MakePanel(GameObject* parent, const std::string& name, bool shown) {
    GameObject* go = Child(parent, name);
    go->SetActive(shown);
    return go;
}

Text* MakeText(GameObject* parent, const std::string& name, const std::string& text) {
    auto* t = Child(parent, name)->AddComponent<Text>();
    t->SetText(text);
    t->color = Color::white();
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                   std::function<void()> onClick) {
    GameObject* go = Child(parent, name);
    auto* b = go->AddComponent<Button>();
    if (!label.empty()) MakeText(go, "Label", label);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Slider* MakeSlider(GameObject* parent, const std::string& name, float min, float max, float value) {
    auto* s = Child(parent, name)->AddComponent<Slider>();
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->SetValueWithoutNotify(value);
    return s;
}

Image* MakeImage(GameObject* parent, const std::string& name, float fill) {
    auto* img = Child(parent, name)->AddComponent<Image>();
    img->SetFillAmount(fill);
    return img;
}

}  // namespace scenes
