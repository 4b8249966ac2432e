#include "gameplay/HitFeedback.h"

#include <algorithm>

#include "game_flow/ClipsContainer.h"
#include "game_flow/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void HitFeedback::Show(Hit hit) {
    flashLeft_ = flashSeconds;
    lineLeft_ = lineSeconds;
    if (flash) {
        flash->color.a = flashAlpha;
        flash->gameObject().SetActive(true);
    }
    // One line at a time: the newest hit's.
    if (kickLine) kickLine->SetActive(hit == Hit::Kick);
    if (biteLine) biteLine->SetActive(hit == Hit::Bite);
    SoundManager::PlaySfxClipSound(ClipsContainer::Punch(), true);
}

engine::GameObject* HitFeedback::shownLine() const {
    for (const engine::Ref<engine::GameObject>& line : {kickLine, biteLine})
        if (line && line->activeSelf()) return line.get();
    return nullptr;
}

void HitFeedback::Update() {
    if (flashLeft_ <= 0 && lineLeft_ <= 0) return;
    const float dt = engine::Time::deltaTime();
    if (flashLeft_ > 0) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        if (flash) {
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
