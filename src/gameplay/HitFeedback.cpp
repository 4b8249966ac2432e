/*
 * Keeps one countdown for the flash and one for the line; Show restarts both and Update runs them
 * down. SetShown turns what is left into visible objects, on a new hit and whenever the game
 * freezes or resumes.
 */
#include "gameplay/HitFeedback.h"

#include <algorithm>

#include "game_flow/ClipsContainer.h"
#include "game_flow/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void HitFeedback::Show(Hit hit) {
    flashLeft_ = flashSeconds;
    lineLeft_ = lineSeconds;
    hit_ = hit;
    if (flash) flash->color.a = flashAlpha;
    // A hit during a freeze sounds at once but stays unseen, with its full time, until the game
    // runs.
    hidden_ = engine::Time::IsFrozen();
    SetShown(!hidden_);
    SoundManager::PlaySfxClipSound(ClipsContainer::Punch(), true);
}

// Shows what has time left (one line at a time: the newest hit's), or hides all of it.
void HitFeedback::SetShown(bool shown) {
    if (flash) flash->gameObject().SetActive(shown && flashLeft_ > 0);
    if (kickLine) kickLine->SetActive(shown && lineLeft_ > 0 && hit_ == Hit::Kick);
    if (biteLine) biteLine->SetActive(shown && lineLeft_ > 0 && hit_ == Hit::Bite);
}

engine::GameObject* HitFeedback::shownLine() const {
    for (const engine::Ref<engine::GameObject>& line : {kickLine, biteLine})
        if (line && line->activeSelf()) return line.get();
    return nullptr;
}

void HitFeedback::Update() {
    if (flashLeft_ <= 0 && lineLeft_ <= 0) return;
    // Checked before the countdowns, so no time is taken off while frozen.
    if (engine::Time::IsFrozen() != hidden_) {
        hidden_ = !hidden_;
        SetShown(!hidden_);
    }
    if (hidden_) return;
    const float dt = engine::Time::deltaTime();
    if (flashLeft_ > 0) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        if (flash) {
            // Fades in proportion: with 0.25 of 0.5 s left, 0.45 becomes 0.225. A zero
            // flashSeconds would otherwise divide by zero.
            flash->color.a = flashSeconds > 0 ? flashAlpha * flashLeft_ / flashSeconds : 0;
            if (flashLeft_ <= 0) flash->gameObject().SetActive(false);
        }
    }
    if (lineLeft_ > 0) {
        lineLeft_ = std::max(0.0f, lineLeft_ - dt);
        if (lineLeft_ <= 0)
            for (const engine::Ref<engine::GameObject>& line : {kickLine, biteLine})
                if (line) line->SetActive(false);
    }
}
