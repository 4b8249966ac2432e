// Where a simulated SDK raises a callback: on the main thread (at the service hub's next update)
// or on the hub's worker thread, as the real SDK would from its own thread.
#pragma once

namespace sdk {
enum class Delivery { MainThread, WorkerThread };
}
