// The scene's library of gameplay sounds, published as run-wide properties when it wakes (the
// last container to wake wins); a new run starts with none.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/MonoBehaviour.h"

class ClipsContainer : public engine::MonoBehaviour {
public:
    using Clip = engine::AudioClipPtr;
    Clip _throwPickable, _pickup, _drop, _punch, _jump, _death, _glassBrake, _miniGameComplete, _balloonBlast, _Hurt,
        _vfxPlay;

    static Clip ThrowPickable();
    static void SetThrowPickable(Clip c);
    static Clip Pickup();
    static void SetPickup(Clip c);
    static Clip Drop();
    static void SetDrop(Clip c);
    static Clip Punch();
    static void SetPunch(Clip c);
    static Clip Jump();
    static void SetJump(Clip c);
    static Clip Death();
    static void SetDeath(Clip c);
    static Clip GlassBrake();
    static void SetGlassBrake(Clip c);
    static Clip MiniGameComplete();
    static void SetMiniGameComplete(Clip c);
    static Clip BalloonBlast();
    static void SetBalloonBlast(Clip c);
    static Clip Hurt();
    static void SetHurt(Clip c);
    static Clip VfxPlay();
    static void SetVfxPlay(Clip c);

protected:
    void Awake() override;
};
