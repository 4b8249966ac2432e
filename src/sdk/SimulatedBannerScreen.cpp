#include "sdk/SimulatedBannerScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiChild.h"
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

// A test banner as the networks' test units draw one: a light strip with a framed edge, a
// "Test Ad" badge in its top-left corner, the serving network's name in the middle and the words
// "Test banner" in its bottom-right corner.
GameObject* SimulatedBannerScreen::Panel(const BannerOnScreen& b) {
    if (Transform* t = transform().Find(b.name)) return &t->gameObject();
    const Color ink{0.1f, 0.1f, 0.12f, 1};
    GameObject* go = GameObject::Create(b.name);
    go->SetLayer(5);
    go->transform().SetParent(&transform(), false);
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>()->color = Color{0.55f, 0.6f, 0.7f, 1};
    // The face inside a 4-unit frame.
    RectTransform* face = MakeUiChild(go, "BannerFace", {0.5f, 0.5f}, {}, {});
    face->SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
    face->sizeDelta = {-8, -8};
    face->gameObject().AddComponent<Image>()->color = Color{0.96f, 0.96f, 0.98f, 1};
    RectTransform* badge = MakeUiChild(go, "BannerTestBadge", {0, 1}, {80, -28}, {130, 40});
    badge->gameObject().AddComponent<Image>()->color = Color{1.0f, 0.8f, 0.1f, 1};
    AddLabel(&MakeUiChild(&badge->gameObject(), "Label", {0.5f, 0.5f}, {}, {130, 40})->gameObject(), "Test Ad", 26,
             ink);
    RectTransform* label = MakeUiChild(go, "BannerNetworkText", {0.5f, 0.5f}, {}, {});
    label->SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
    AddLabel(&label->gameObject(), "", 40, ink);
    AddLabel(&MakeUiChild(go, "BannerKindText", {1, 0}, {-110, 22}, {200, 36})->gameObject(), "Test banner", 24,
             Color{0.35f, 0.35f, 0.4f, 1});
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
