// Per-run state: one value of a type per engine, so a new engine (a new launch) starts from the
// initial values. Game code that keeps state in static fields keeps it here instead.
#pragma once

#include <memory>

#include "platform/core/Engine.h"

namespace engine {

// Per-run state of game code that the game keeps in static fields: one value per engine, so a
// new engine (a new launch) starts from the initial values.
// Kept in the engine's state registry (constant time per look-up, never stepped by the frame
// loop, torn down after the engine's systems).
template <class T>
T& PerRun() {
    return Engine::Current().State<T>();
}

// Names the current run (main thread). Work queued for later, on queues that outlive a run, tests
// that its run still exists before it touches run state: `if (token.expired()) return;`.
std::weak_ptr<const void> CurrentRunToken();

}  // namespace engine
