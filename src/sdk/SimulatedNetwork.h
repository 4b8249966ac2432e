// The simulated link between the device and the internet (NetworkSimulation): up, down, or
// flapping on the engine's real time. While it is down the device reports no network and every
// request of the hub's HTTP client fails at once ("no network (simulated link down)") without
// going out; while it is up requests are real and the device reports what it reported before the
// link went down. Each change of the link is a trace record of kind "network" ("link": "up" or
// "down") and a log line.
//
// Main thread, except linkUp(), which the HTTP request threads read.
#pragma once

#include <atomic>
#include <memory>

#include "platform/app/Network.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceSettings.h"

namespace sdk {

class SimulatedNetwork {
public:
    explicit SimulatedNetwork(const NetworkSimulation& sim) : sim_(sim) {}

    // The hub's update: applies the link state due at `realNow` (engine real seconds).
    void Update(double realNow);
    // Scripting (scenario steps, tests): the link follows `sim` from `realNow` on.
    void Set(const NetworkSimulation& sim, double realNow);
    const NetworkSimulation& settings() const { return sim_; }
    bool linkUp() const { return up_->load(); }

    // `inner` behind the link: refused while the link is down.
    std::unique_ptr<HttpClient> Gate(std::unique_ptr<HttpClient> inner) const;

private:
    bool DueUp(double realNow) const;
    void Apply(bool up);

    NetworkSimulation sim_;
    double since_ = 0;  // real time the current settings were set
    bool applied_ = false;
    std::shared_ptr<std::atomic<bool>> up_ = std::make_shared<std::atomic<bool>>(true);
    engine::NetworkReachability before_ = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace sdk
