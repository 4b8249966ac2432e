/*
 * Reads and writes the sleep timeout in AppState, storing any value as given.
 */
#include "platform/app/Screen.h"

#include "platform/app/AppState.h"

namespace engine {

int Screen::sleepTimeout() { return AppState::Get().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { AppState::Get().sleepTimeout = v; }

}  // namespace engine
