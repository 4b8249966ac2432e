/*
 * Keeps the reachability in a per-run value that getter and setter share, so what a test sets is
 * what the game reads.
 */
#include "platform/app/Network.h"

#include "platform/core/PerRun.h"

namespace engine {

namespace {
struct DeviceNetwork {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};
}  // namespace

namespace Network {
NetworkReachability internetReachability() { return PerRun<DeviceNetwork>().reachability; }
void SetInternetReachability(NetworkReachability r) { PerRun<DeviceNetwork>().reachability = r; }
}  // namespace Network

}  // namespace engine
