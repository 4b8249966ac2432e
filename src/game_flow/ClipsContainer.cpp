/*
 * Keeps one run-wide set of clips that callers reach through static accessors, without holding a
 * container. Awake copies the waking container's fields into that set, and the accessors then read
 * or replace its entries. The fields and the set are separate after that copy, so changing a field
 * later does not change what is published.
 */
#include "game_flow/ClipsContainer.h"

#include "platform/core/PerRun.h"

namespace {
// The published copy lives apart from the component, so nothing here clears it when a container
// goes away.
struct PublishedClips {
    ClipsContainer::Clip throwPickable, pickup, drop, punch, jump, death, glassBrake, miniGameComplete, balloonBlast,
        hurt, vfxPlay;
};
PublishedClips& Published() { return engine::PerRun<PublishedClips>(); }
}  // namespace

// Returned by value, so a caller keeps the clip it got even if another one is published later.
ClipsContainer::Clip ClipsContainer::ThrowPickable() { return Published().throwPickable; }
// Replaces the published entry only; the container's field stays as it was, and the next container
// to wake overwrites this.
void ClipsContainer::SetThrowPickable(Clip c) { Published().throwPickable = std::move(c); }
ClipsContainer::Clip ClipsContainer::Pickup() { return Published().pickup; }
void ClipsContainer::SetPickup(Clip c) { Published().pickup = std::move(c); }
ClipsContainer::Clip ClipsContainer::Drop() { return Published().drop; }
void ClipsContainer::SetDrop(Clip c) { Published().drop = std::move(c); }
ClipsContainer::Clip ClipsContainer::Punch() { return Published().punch; }
void ClipsContainer::SetPunch(Clip c) { Published().punch = std::move(c); }
ClipsContainer::Clip ClipsContainer::Jump() { return Published().jump; }
void ClipsContainer::SetJump(Clip c) { Published().jump = std::move(c); }
ClipsContainer::Clip ClipsContainer::Death() { return Published().death; }
void ClipsContainer::SetDeath(Clip c) { Published().death = std::move(c); }
ClipsContainer::Clip ClipsContainer::GlassBrake() { return Published().glassBrake; }
void ClipsContainer::SetGlassBrake(Clip c) { Published().glassBrake = std::move(c); }
ClipsContainer::Clip ClipsContainer::MiniGameComplete() { return Published().miniGameComplete; }
void ClipsContainer::SetMiniGameComplete(Clip c) { Published().miniGameComplete = std::move(c); }
ClipsContainer::Clip ClipsContainer::BalloonBlast() { return Published().balloonBlast; }
void ClipsContainer::SetBalloonBlast(Clip c) { Published().balloonBlast = std::move(c); }
ClipsContainer::Clip ClipsContainer::Hurt() { return Published().hurt; }
void ClipsContainer::SetHurt(Clip c) { Published().hurt = std::move(c); }
ClipsContainer::Clip ClipsContainer::VfxPlay() { return Published().vfxPlay; }
void ClipsContainer::SetVfxPlay(Clip c) { Published().vfxPlay = std::move(c); }

void ClipsContainer::Awake() {
    PublishedClips& p = Published();
    // Every entry is assigned, set or not, so a field left empty also replaces the clip an earlier
    // container published.
    p.throwPickable = _throwPickable;
    p.pickup = _pickup;
    p.drop = _drop;
    p.punch = _punch;
    p.jump = _jump;
    p.death = _death;
    p.glassBrake = _glassBrake;
    p.miniGameComplete = _miniGameComplete;
    p.balloonBlast = _balloonBlast;
    p.hurt = _Hurt;
    p.vfxPlay = _vfxPlay;
}
