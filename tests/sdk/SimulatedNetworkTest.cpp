// The simulated link to the internet: while it is down the device reports no network and every
// request of the hub's client fails at once without going out; back up, requests are real again
// and the device reports what it reported before.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/app/Network.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedNetwork.h"

using namespace engine;
using namespace sdk;
using testing_support::LocalEndpoint;

namespace {

class SimulatedNetworkTest : public testing_support::ServicesTest {};

TEST_F(SimulatedNetworkTest, DownRefusesEveryRequestAndUpRestoresTheDevicesNetwork) {
    LocalEndpoint ep([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    Network::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    NetworkSimulation down;
    down.down = true;
    hub().networkSimulator().Set(down, E().unscaledTime());
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
    HttpResult r = hub().http().Head(ep.url("/"), 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no network (simulated link down)");
    EXPECT_EQ(hub().http().Get(ep.url("/"), 5, 1024).error, "no network (simulated link down)");
    EXPECT_EQ(ep.requests(), 0) << "nothing went out";

    hub().networkSimulator().Set(NetworkSimulation{}, E().unscaledTime());
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(hub().http().Head(ep.url("/"), 5).ok);
    EXPECT_EQ(ep.requests(), 1);
}

TEST_F(SimulatedNetworkTest, ALinkDownFromTheStartSaysSoAtTheFirstFrame) {
    sim.network.down = true;
    ConfigureServices();
    Step();
    EXPECT_FALSE(Network::IsReachable());
    EXPECT_FALSE(hub().networkSimulator().linkUp());
    EXPECT_TRUE(log->Contains("Network (simulated): link down"));
}

}  // namespace
