/*
 * Turns the simulation settings and the engine's clock into one up-or-down flag, which gated HTTP
 * clients and the device's reported reachability both follow. Update compares the state due now
 * with the flag and calls Apply only when they differ, while Set restarts the cycle and updates at
 * once. Gated clients share ownership of the atomic flag, so request threads can read it and a
 * client may outlive this object.
 */
#include "sdk/SimulatedNetwork.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"

namespace sdk {

using namespace engine;

namespace {

class LinkGatedHttpClient final : public HttpClient {
public:
    LinkGatedHttpClient(std::unique_ptr<HttpClient> inner, std::shared_ptr<std::atomic<bool>> up)
        : inner_(std::move(inner)), up_(std::move(up)) {}
    HttpResult Head(const std::string& url, double timeoutSeconds, const std::atomic<bool>* stop) override {
        // Checked once, before the request starts: a link that drops later does not end a request
        // already under way.
        if (!up_->load()) return Down();
        return inner_->Head(url, timeoutSeconds, stop);
    }
    HttpResult Get(const std::string& url, double timeoutSeconds, std::size_t maxBytes,
                   const std::atomic<bool>* stop) override {
        if (!up_->load()) return Down();
        return inner_->Get(url, timeoutSeconds, maxBytes, stop);
    }

private:
    static HttpResult Down() {
        HttpResult r;
        r.error = "no network (simulated link down)";
        return r;
    }
    std::unique_ptr<HttpClient> inner_;
    std::shared_ptr<std::atomic<bool>> up_;
};

}  // namespace

std::unique_ptr<HttpClient> SimulatedNetwork::Gate(std::unique_ptr<HttpClient> inner) const {
    return std::make_unique<LinkGatedHttpClient>(std::move(inner), up_);
}

bool SimulatedNetwork::DueUp(double realNow) const {
    if (!sim_.flaps()) return !sim_.down;
    const double period = sim_.flapUpSeconds + sim_.flapDownSeconds;
    // With 10 s up and 5 s down, 27 s after since_ gives phase 12, so the link is down. A time
    // before since_ counts as phase 0.
    const double phase = std::fmod(std::max(0.0, realNow - since_), period);
    return phase < sim_.flapUpSeconds;
}

void SimulatedNetwork::Update(double realNow) {
    const bool up = DueUp(realNow);
    if (applied_ && up == linkUp()) return;
    // The first update says nothing about a link that starts up: nothing changed.
    if (!applied_ && up) {
        applied_ = true;
        return;
    }
    applied_ = true;
    Apply(up);
}

void SimulatedNetwork::Set(const NetworkSimulation& sim, double realNow) {
    sim_ = sim;
    since_ = realNow;
    Update(realNow);
}

void SimulatedNetwork::Apply(bool up) {
    up_->store(up);
    if (up) {
        Network::SetInternetReachability(before_);
    } else {
        // Reached only when the link goes from up to down, so before_ never picks up the
        // NotReachable set on the next line.
        before_ = Network::internetReachability();
        Network::SetInternetReachability(NetworkReachability::NotReachable);
    }
    Debug::Log(up ? "Network (simulated): link up" : "Network (simulated): link down");
    Trace::Write("network", {{"link", up ? "up" : "down"}});
}

}  // namespace sdk
