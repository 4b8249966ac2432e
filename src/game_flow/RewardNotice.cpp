/*
 * Announces a payment on one card that is built once and then reused. Show writes the line, turns
 * the card on and loads left_ with the display time; Update counts left_ down and turns the card
 * off at zero. Only the card is switched, not the notice object, so Update keeps running between
 * rewards.
 */
#include "game_flow/RewardNotice.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiChild.h"

using namespace engine;

void RewardNotice::Show(const std::string& paid) {
    RewardNotice* n = instance.Get();
    if (!n) {
        if (!Engine::TryCurrent()) return;
        ConstructionScope scope;
        GameObject* root = GameObject::Create("RewardNotice");
        root->SetLayer(5);
        root->AddComponent<Canvas>()->sortingOrder = 950;  // above the banners, below a full-screen ad
        root->AddComponent<CanvasScaler>();
        DontDestroyOnLoad(root);
        n = root->AddComponent<RewardNotice>();
        instance.Register(n);
        // Below the small banner's strip and the play screen's timer.
        GameObject* card = &MakeUiChild(root, "RewardCard", {0.5f, 1}, {0, -330}, {900, 190})->gameObject();
        auto* look = card->AddComponent<Image>();
        look->color = Color{0.1f, 0.32f, 0.16f, 1};
        look->cornerRadius = 34;
        look->raycastTarget = false;
        AddLabel(&MakeUiChild(card, "RewardTitle", {0.5f, 1}, {0, -18}, {860, 56})->gameObject(), "REWARD", 40,
                 Color{0.75f, 1, 0.75f, 1});
        n->line_ = AddLabel(&MakeUiChild(card, "RewardText", {0.5f, 0}, {0, 22}, {860, 84})->gameObject(), "", 60,
                            Color{1, 1, 1, 1});
        n->card_ = card;
    }
    if (n->line_) n->line_->SetText(paid);
    if (n->card_) n->card_->SetActive(true);
    // Restarts the full time even while the card is still up: with 1 s left, a new reward sets it
    // back to 2.5 s by default.
    n->left_ = n->seconds;
}

const std::string& RewardNotice::shownLine() const {
    // Static, so the returned reference stays valid when there is no label yet.
    static const std::string none;
    return line_ ? line_->text() : none;
}

bool RewardNotice::shown() const { return card_ && card_->activeSelf(); }

void RewardNotice::Update() {
    if (left_ <= 0) return;
    // Clamped to land on exactly 0, so the check above skips the later frames until the next Show.
    left_ = std::max(0.0f, left_ - static_cast<float>(Time::unscaledDeltaTime()));
    if (left_ <= 0 && card_) card_->SetActive(false);
}
