/*
 * Works by polling: Start collects the scene's pickables, and LateUpdate compares each one's flags
 * with the copy kept from the frame before, turning a change from false to true into a sound,
 * sparks or a flash. UpdateObjective treats the live mission the same way, comparing its counters
 * with remembered values to decide when the line pops. The pop and flash countdowns run last in
 * LateUpdate, so an effect begun in a frame already loses that frame's delta.
 */
#include "gameplay/PlayFeedback.h"

#include <algorithm>

#include "game_flow/ClipsContainer.h"
#include "game_flow/SoundManager.h"
#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void PlayFeedback::Start() {
    for (Pickables* p : engine::FindObjectsOfType<Pickables>(true)) Watch(p);
    if (objectiveCard) objectiveCard->SetActive(false);
    if (flash) flash->gameObject().SetActive(false);
}

// Runs every frame for an object in the hand, so the search is what keeps an object from being
// listed, and its throws counted, twice. The flags are copied as they stand, so a throw or break
// already under way when the watch begins is not reported as new.
void PlayFeedback::Watch(Pickables* p) {
    for (const Watched& w : watched_)
        if (w.p.get() == p) return;
    watched_.push_back({p, p->isThrown, p->isBroken});
}

void PlayFeedback::LateUpdate() {
    // A mission's own object is made with the mission: watched from the moment it is in the hand.
    if (PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get(); grab && grab->isHolding && grab->heldObject)
        if (Pickables* held = grab->heldObject->GetComponent<Pickables>()) Watch(held);
    for (Watched& w : watched_) {
        if (!w.p) continue;
        Pickables& p = *w.p;
        if (p.isThrown && !w.thrown) {
            ++throws_;
            SoundManager::PlaySfxClipSound(ClipsContainer::ThrowPickable(), false);
        }
        if (p.isBroken && !w.broken) OnBreak(p.transform().position());
        w.thrown = p.isThrown;
        w.broken = p.isBroken;
    }
    // Destroyed pickables are dropped after the loop, because erasing inside it would invalidate
    // the iteration.
    std::erase_if(watched_, [](const Watched& w) { return !w.p; });

    UpdateObjective(Missions::instance.Get());
    const float dt = engine::Time::deltaTime();
    if (popLeft_ > 0) {
        popLeft_ = std::max(0.0f, popLeft_ - dt);
        if (popLeft_ <= 0 && objectiveText) objectiveText->color = textColour;
    }
    if (flashLeft_ > 0) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        if (flash) {
            // The fade is linear: with a peak of 0.3 over 0.3 s, 0.1 s left gives 0.3 * 0.1 / 0.3
            // = 0.1. The test guards the division should flashSeconds be set to zero during a
            // fade.
            flash->color.a = flashSeconds > 0 ? flashAlpha * flashLeft_ / flashSeconds : 0;
            if (flashLeft_ <= 0) flash->gameObject().SetActive(false);
        }
    }
}

void PlayFeedback::OnBreak(const engine::Vector3& at) {
    ++breaks_;
    SoundManager::PlaySfxClipSound(ClipsContainer::GlassBrake(), false);
    if (burst) {
        burst->transform().SetPosition(at);
        burst->Play();
    }
    flashLeft_ = flashSeconds;
    if (flash) {
        flash->color.a = flashAlpha;
        flash->gameObject().SetActive(true);
    }
}

// A pop during an earlier one restarts the full time instead of adding to it.
void PlayFeedback::Pop(bool complete) {
    popLeft_ = popSeconds;
    if (objectiveText) objectiveText->color = popColour;
    SoundManager::PlaySfxClipSound(complete ? ClipsContainer::MiniGameComplete() : ClipsContainer::Pickup(), false);
}

void PlayFeedback::UpdateObjective(Missions* m) {
    // A failed mission stays until the player restarts it; its line goes with the failure.
    const bool running = m && m->gameObject().activeInHierarchy() && (m->delivered || m->timer > 0);
    // For a different mission the current progress becomes the baseline, so what it had already
    // reached does not pop.
    if (m != mission_.get()) {
        mission_ = m;
        missionBreaks_ = m ? m->breakCount : 0;
        missionPicked_ = m && m->objectPicked;
        missionDone_ = m && m->delivered;
    }
    if (objectiveCard && objectiveCard->activeSelf() != running) objectiveCard->SetActive(running);
    if (!running) {
        shown_.clear();
        shownKey_ = -1;
        return;
    }
    // The steps of the objective, each told once.
    if (m->breakCount > missionBreaks_ && m->missionType == Missions::MissionType::BreakMissions) Pop(false);
    // These tests are independent: steps that change in the same frame each pop and play their own
    // sound.
    if (m->objectPicked && !missionPicked_) Pop(false);
    if (m->delivered && !missionDone_) Pop(true);
    missionBreaks_ = m->breakCount;
    missionPicked_ = m->objectPicked;
    missionDone_ = m->delivered;

    // Which line is due, as a number, so that a steady frame builds no text.
    const PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get();
    // isHolding must be tested too, because aiming alone already sets heldObject.
    const bool carrying = grab && grab->isHolding && grab->heldObject.get() == m->pickedObject.get();
    const int state = m->delivered ? 1 : m->objectPicked ? (carrying ? 2 : 3) : 0;
    // Type, state and break count take separate decimal digits: type value 1, state 0 and 2 breaks
    // give 100002. The cap at 9999 keeps the count out of the state digit.
    const int key = static_cast<int>(m->missionType) * 100000 + state * 10000 + std::min(m->breakCount, 9999);
    if (key == shownKey_) return;
    shownKey_ = key;
    std::string line;
    switch (m->missionType) {
        case Missions::MissionType::PickAndDrop: {
            // Indexed by state, so the order matters: not yet picked, delivered, in the hand,
            // picked but out of the hand.
            static const char* const lines[] = {"FIND THE BOX AND GRAB IT", "DELIVERED!", "CARRY IT TO THE DROP ZONE",
                                                "PUT THE BOX IN THE DROP ZONE"};
            line = lines[state];
            break;
        }
        case Missions::MissionType::BreakMissions:
            line = "SMASHED " + std::to_string(std::min(m->breakCount, m->breakTarget)) + " / " +
                   std::to_string(m->breakTarget);
            break;
        case Missions::MissionType::BreakTV:
            line = m->delivered ? "TV BROKEN!" : "THROW SOMETHING AT THE TV";
            break;
    }
    if (line != shown_) {
        shown_ = line;
        if (objectiveText) objectiveText->SetText(shown_);
    }
}
