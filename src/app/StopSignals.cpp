#include "app/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace app::StopSignals {

namespace {
volatile std::sig_atomic_t g_received = 0;

// Async-signal-safe: one store to a sig_atomic_t.
extern "C" void OnStopSignal(int signal) { g_received = signal; }
}  // namespace

void Install() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // Once only: the next one gets the default action. Restart: other threads' blocking calls
    // carry on rather than fail with EINTR.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
}

int Received() { return g_received; }

const char* Name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace app::StopSignals
