/*
 * Draws the simulated banners as ordinary UI panels. Ensure builds the one canvas object that
 * carries the component; each frame LateUpdate then asks both ad simulators which banners are
 * shown, hides the other panels and places the shown ones. Panels are made on first use and
 * afterwards switched on and off, with the banner's name as the key.
 */
#include "sdk/SimulatedBannerScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"

namespace sdk {

using namespace engine;

namespace {
// Canvas units per density-independent pixel on the 1920 x 1080 reference screen, and the width
// of a banner across the whole screen.
constexpr float kUnitsPerDp = 2.0f;
constexpr float kScreenWidth = 1920.0f;
}  // namespace

void SimulatedBannerScreen::Ensure() {
    if (!Engine::TryCurrent() || FindObjectOfType<SimulatedBannerScreen>()) return;
    ConstructionScope scope;
    GameObject* root = GameObject::Create("BannerAds");
    root->SetLayer(5);                                 // "UI"
    root->AddComponent<Canvas>()->sortingOrder = 900;  // above the game, below a full-screen ad
    root->AddComponent<CanvasScaler>();
    DontDestroyOnLoad(root);
    root->AddComponent<SimulatedBannerScreen>();
}

// The lookup has to find hidden panels too, or a banner shown again would get a second one. Two
// reports with the same name share one panel, and the later one sets its place and text.
GameObject* SimulatedBannerScreen::Panel(const BannerOnScreen& b) {
    if (Transform* t = transform().Find(b.name)) return &t->gameObject();
    GameObject* go = GameObject::Create(b.name);
    go->SetLayer(5);
    go->transform().SetParent(&transform(), false);
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>()->color = Color{0.93f, 0.93f, 0.95f, 1};
    GameObject* label = GameObject::Create("BannerNetworkText");
    label->SetLayer(5);
    label->transform().SetParent(&go->transform(), false);
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
    auto* text = label->AddComponent<Text>();
    text->color = Color{0.1f, 0.1f, 0.12f, 1};
    text->fontSize = 40;
    return go;
}

void SimulatedBannerScreen::LateUpdate() {
    ServiceHub& hub = ServiceHub::Get();
    std::vector<BannerOnScreen>& shown = _shown;
    shown.clear();
    hub.admobSimulator().ShownBanners(shown);
    hub.maxSimulator().ShownBanners(shown);
    // Hiding runs before Panel can add children, so the child list does not change while it is
    // walked.
    for (Transform* child : transform().children()) {
        bool on = false;
        for (auto& b : shown) on |= b.name == child->gameObject().name();
        if (!on) child->gameObject().SetActive(false);
    }
    for (auto& b : shown) {
        GameObject* go = Panel(b);
        auto* rt = go->GetComponent<RectTransform>();
        const Vector2 anchor{b.anchorX, b.anchorY};
        // One point serves as both anchors and the pivot, which keeps the panel inside the screen:
        // at (0.5, 1) its top middle touches the screen's top middle.
        rt->SetAnchors(anchor, anchor, anchor);
        rt->anchoredPosition = {0, 0};
        // 320 x 50 becomes 640 x 100 canvas units; width 0 with height 50 gives 1920 x 100.
        rt->sizeDelta = {b.width > 0 ? b.width * kUnitsPerDp : kScreenWidth, b.height * kUnitsPerDp};
        if (Transform* label = go->transform().Find("BannerNetworkText"))
            label->gameObject().GetComponent<Text>()->SetText(b.network);
        go->SetActive(true);
    }
}

}  // namespace sdk
