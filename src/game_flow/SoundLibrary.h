// The game's sound effects, synthesised in code so that every build has them without sound
// files. Each call makes a fresh, identical clip; scenes make them once when they are built.
#pragma once

#include "platform/audio/AudioClip.h"

enum class GameSound { Click, Pickup, Drop, Throw, Punch, Jump, Death, Glass, Meow, Alert, Complete, Music };

struct SoundLibrary {
    static engine::AudioClipPtr Make(GameSound sound);
    // "click", "pickup", "drop", "throw", "punch", "jump", "death", "glass", "meow", "alert", "complete" (a rising
    // three-note chime) and "music" (an 8-s loop for the background).
    static const char* Name(GameSound sound);
};
