/*
 * Copies each instance clip to its static counterpart on wake, unset ones included, replacing
 * earlier values.
 */
#include "game_flow/ClipsContainer.h"

void ClipsContainer::Awake() {
    throwPickable_ = _throwPickable;
    pickup_ = _pickup;
    drop_ = _drop;
    punch_ = _punch;
    jump_ = _jump;
    death_ = _death;
    glassBrake_ = _glassBrake;
    miniGameComplete_ = _miniGameComplete;
    balloonBlast_ = _balloonBlast;
    hurt_ = _Hurt;
    vfxPlay_ = _vfxPlay;
}
