#pragma once

namespace engine {

// How the device reaches the internet, as the platform reports it (no probe is made).
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

}  // namespace engine
