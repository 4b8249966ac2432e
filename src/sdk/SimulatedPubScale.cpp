#include "sdk/SimulatedPubScale.h"

#include "platform/core/Trace.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedNetwork.h"

namespace sdk {

using namespace engine;

SimulatedPubScale::SimulatedPubScale(ServiceHub& hub, const PubScaleSimulation& sim, std::uint64_t seed)
    : hub_(hub), sim_(sim), rng_(seed ^ 0x5bd1e9955bd1e995ull) {}

void SimulatedPubScale::RequestContent(const std::string& id) {
    Placement& p = placements_[id];
    if (p.loading || p.ready) return;
    p.loading = true;
    ++p.requests;
    // The draw is made for every request, so the sequence does not depend on the link.
    const bool drawn = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < sim_.fillRate;
    const bool fill = drawn && hub_.networkSimulator().linkUp();
    const int generation = p.generation;
    hub_.Schedule(sim_.loadLatency, Delivery::MainThread, [this, id, fill, generation] {
        Placement& q = placements_[id];
        if (q.generation != generation) return;
        q.loading = false;
        q.ready = fill;
        Trace::Write("ad_sdk", {{"sdk", "pubscale"}, {"event", "content"}, {"placement", id}, {"ready", fill}});
        if (q.ready && q.inView) Impression(id, q);
    });
}

bool SimulatedPubScale::IsContentReady(const std::string& id) const {
    auto it = placements_.find(id);
    return it != placements_.end() && it->second.ready;
}

void SimulatedPubScale::SetPlacementInView(const std::string& id, bool inView) {
    Placement& p = placements_[id];
    if (p.inView == inView) return;
    p.inView = inView;
    if (inView && p.ready) Impression(id, p);
}

void SimulatedPubScale::ResetPlacement(const std::string& id) {
    Placement& p = placements_[id];
    ++p.generation;
    p.loading = false;
    p.ready = false;
    RequestContent(id);
}

void SimulatedPubScale::Impression(const std::string& id, Placement& p) {
    ++p.impressions;
    Trace::Write("ad_sdk",
                 {{"sdk", "pubscale"}, {"event", "impression"}, {"placement", id}, {"revenueUsd", sim_.revenueUsd}});
}

int SimulatedPubScale::impressions(const std::string& id) const {
    auto it = placements_.find(id);
    return it == placements_.end() ? 0 : it->second.impressions;
}

int SimulatedPubScale::requests(const std::string& id) const {
    auto it = placements_.find(id);
    return it == placements_.end() ? 0 : it->second.requests;
}

bool SimulatedPubScale::inView(const std::string& id) const {
    auto it = placements_.find(id);
    return it != placements_.end() && it->second.inView;
}

}  // namespace sdk
