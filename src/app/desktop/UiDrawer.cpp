/*
 * Turns each visible canvas into an ImGui window and walks its object tree into widgets in the
 * same pass. Widget input goes straight back to the model as a pointer click or a slider value, so
 * the model holds the state between frames. Draw picks and orders the windows, then DrawTree
 * recurses through the children. Both must run inside an open ImGui frame.
 */
#include "app/desktop/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"

namespace app {

using namespace engine;

// A '>' outside a tag is kept, while an unclosed '<' drops the rest: "A<b>Hi</b>" gives "AHi".
std::string StripMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

namespace {
ImVec4 ToImGui(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// A button's label is the text of its own object or of its first child with text.
std::string ButtonLabel(GameObject& go) {
    // Plain text wins over TMP_Text, and an object with neither shows its own name.
    if (auto* t = go.GetComponentInChildren<Text>()) return t->text();
    if (auto* t = go.GetComponentInChildren<TMP_Text>()) return StripMarkup(t->text());
    return go.name();
}
}  // namespace

void UiDrawer::DrawTree(GameObject& go, int depth) {
    // Leaving before PushID keeps the ID stack balanced.
    if (!go.activeInHierarchy()) return;
    // The instance ID keeps widgets with equal labels apart, so two "OK" buttons do not share
    // clicks.
    ImGui::PushID(static_cast<int>(go.GetInstanceID()));
    bool labelDrawn = false;
    if (auto* b = go.GetComponent<Button>(); b && b->enabled()) {
        ImGui::BeginDisabled(!b->IsInteractable());
        if (ImGui::Button(ButtonLabel(go).c_str())) EventSystem::SendPointerClick(go);
        ImGui::EndDisabled();
        labelDrawn = true;
    }
    if (!labelDrawn) {
        if (auto* t = go.GetComponent<Text>(); t && t->enabled() && !t->text().empty())
            ImGui::TextColored(ToImGui(t->color.a > 0 ? t->color : Color::white()), "%s", t->text().c_str());
        if (auto* t = go.GetComponent<TMP_Text>(); t && t->enabled() && !t->text().empty())
            ImGui::TextWrapped("%s", StripMarkup(t->text()).c_str());
    }
    if (auto* s = go.GetComponent<Slider>(); s && s->enabled() && !s->interactable) {
        // A slider the player cannot move is a progress bar.
        ImGui::ProgressBar(s->normalizedValue(), ImVec2(-1, 0));
    } else if (s && s->enabled()) {
        // ImGui edits this local copy, and SetValue runs just in the frame where the player moves
        // the slider.
        float v = s->value();
        ImGui::BeginDisabled(!s->interactable);
        if (ImGui::SliderFloat(go.name().c_str(), &v, s->minValue(), s->maxValue())) s->SetValue(v);
        ImGui::EndDisabled();
    }
    if (auto* img = go.GetComponent<Image>(); img && img->enabled() && img->fillAmount() < 1.0f)
        ImGui::ProgressBar(img->fillAmount(), ImVec2(-1, 0), "");
    // A button's children are its label, already drawn on it.
    if (!labelDrawn)
        for (Transform* ch : go.transform().children()) DrawTree(ch->gameObject(), depth + 1);
    ImGui::PopID();
}

void UiDrawer::Draw(float width, float height) {
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    // The stable sort keeps canvases of equal order in found order, so their columns do not swap.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    float x = 10;
    for (Canvas* c : canvases) {
        if (!c->enabled()) continue;
        if (auto* g = c->GetComponent<CanvasGroup>(); g && g->alpha() <= 0.0f) continue;
        ImGui::SetNextWindowPos(ImVec2(x, 10), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSizeConstraints(ImVec2(220, 60), ImVec2(width * 0.5f, height - 20));
        // ImGui hides what follows "##" but hashes it into the window's identity, so canvases of
        // the same name get separate windows.
        std::string title = c->gameObject().name() + "##" + std::to_string(c->GetInstanceID());
        if (ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) DrawTree(c->gameObject(), 0);
        // ImGui wants End after every Begin, even one that returned false for a collapsed window.
        ImGui::End();
        // Skipped canvases take no column: the drawn ones start at 10, 250, 490.
        x += 240;
    }
}

}  // namespace app
