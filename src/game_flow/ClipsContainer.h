// The scene's library of gameplay sounds, published as process-wide properties when it wakes
// (the last container to wake wins).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/MonoBehaviour.h"

// Holds each clip twice: an instance member with a leading underscore, set per object, and a
// static one with a trailing underscore, which the accessors use. Awake copies from the first to
// the second, so a later change to an instance member is not seen by the getters.
class ClipsContainer : public engine::MonoBehaviour {
public:
    using Clip = engine::AudioClipPtr;
    Clip _throwPickable, _pickup, _drop, _punch, _jump, _death, _glassBrake, _miniGameComplete, _balloonBlast, _Hurt,
        _vfxPlay;

    // The getters need no container object; until one wakes or a setter is called, they return a
    // default-constructed Clip.
    static Clip ThrowPickable() { return throwPickable_; }
    // A clip set this way lasts until the next container wakes and overwrites it.
    static void SetThrowPickable(Clip c) { throwPickable_ = std::move(c); }
    static Clip Pickup() { return pickup_; }
    static void SetPickup(Clip c) { pickup_ = std::move(c); }
    static Clip Drop() { return drop_; }
    static void SetDrop(Clip c) { drop_ = std::move(c); }
    static Clip Punch() { return punch_; }
    static void SetPunch(Clip c) { punch_ = std::move(c); }
    static Clip Jump() { return jump_; }
    static void SetJump(Clip c) { jump_ = std::move(c); }
    static Clip Death() { return death_; }
    static void SetDeath(Clip c) { death_ = std::move(c); }
    static Clip GlassBrake() { return glassBrake_; }
    static void SetGlassBrake(Clip c) { glassBrake_ = std::move(c); }
    static Clip MiniGameComplete() { return miniGameComplete_; }
    static void SetMiniGameComplete(Clip c) { miniGameComplete_ = std::move(c); }
    static Clip BalloonBlast() { return balloonBlast_; }
    static void SetBalloonBlast(Clip c) { balloonBlast_ = std::move(c); }
    static Clip Hurt() { return hurt_; }
    static void SetHurt(Clip c) { hurt_ = std::move(c); }
    static Clip VfxPlay() { return vfxPlay_; }
    static void SetVfxPlay(Clip c) { vfxPlay_ = std::move(c); }

protected:
    void Awake() override;

private:
    // Not reset when a container is destroyed, so the values outlive its scene.
    static inline Clip throwPickable_, pickup_, drop_, punch_, jump_, death_, glassBrake_, miniGameComplete_,
        balloonBlast_, hurt_, vfxPlay_;
};
