// What the device reports about its network: the reachability the game tests before it asks for
// ads. Headless runs and tests set it; it starts as reachable over a local network.
#pragma once

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Network {
NetworkReachability internetReachability();
void SetInternetReachability(NetworkReachability r);
inline bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }
}  // namespace Network

}  // namespace engine
