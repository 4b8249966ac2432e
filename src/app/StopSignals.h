// SIGINT, SIGTERM and SIGHUP as a request to quit: the handler only notes the signal, and the
// frame loops poll it, so a run ends the way quitting does (quit notices, preferences flushed).
// A second signal of the same kind, while the first is still being handled, ends the process
// the default way, for a flush that never finishes.
#pragma once

namespace app {

namespace StopSignals {
void Install();
// The signal that asked the run to stop, or 0.
int Received();
const char* Name(int signal);
}  // namespace StopSignals

}  // namespace app
