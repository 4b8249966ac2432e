/*
 * Answers content requests per placement and counts impressions, driven by Update on the engine's
 * real time. RequestContent decides the outcome at once and stores it; Update publishes it as
 * ready when the latency has passed. An impression needs both content and view, so it is counted
 * by whichever comes second: Update when content arrives in view, SetPlacementInView when a filled
 * placement comes into view.
 */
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
    // A placement has at most one answer on its way, and content stays until ResetPlacement. An
    // answer without content leaves both flags false, so the placement can be requested again.
    if (p.loading || p.ready) return;
    p.loading = true;
    ++loading_;
    ++p.requests;
    // The draw is made for every request, so the sequence does not depend on the link.
    const bool drawn = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < sim_.fillRate;
    // Fixed at request time: a link that changes during the latency does not alter this answer.
    p.fill = drawn && hub_.networkSimulator().linkUp();
    p.dueAt = -1;  // counted from the next update, as the hub's timers are
}

void SimulatedPubScale::Update(double realNow) {
    if (loading_ == 0) return;
    for (auto& [id, p] : placements_) {
        if (!p.loading) continue;
        // With a latency of 0.5, a request first seen by an update at 10.0 is answered by the
        // first update at 10.5 or later.
        if (p.dueAt < 0) p.dueAt = realNow + sim_.loadLatency;
        if (realNow < p.dueAt) continue;
        p.loading = false;
        --loading_;
        p.ready = p.fill;
        if (Trace::Enabled())
            Trace::Write("ad_sdk", {{"sdk", "pubscale"}, {"event", "content"}, {"placement", id}, {"ready", p.ready}});
        if (p.ready && p.inView) Impression(id, p);
    }
}

bool SimulatedPubScale::IsContentReady(const std::string& id) const {
    auto it = placements_.find(id);
    return it != placements_.end() && it->second.ready;
}

void SimulatedPubScale::SetPlacementInView(const std::string& id, bool inView) {
    Placement& p = placements_[id];
    // Only a change counts, so reporting the same view every frame adds no impressions.
    if (p.inView == inView) return;
    p.inView = inView;
    if (inView && p.ready) Impression(id, p);
}

void SimulatedPubScale::ResetPlacement(const std::string& id) {
    Placement& p = placements_[id];
    // RequestContent returns early while loading or ready is set, so both are cleared first.
    // loading_ drops here and rises again there, which keeps it equal to the number of loading
    // placements. inView is kept, so new content arriving in view counts another impression.
    if (p.loading) --loading_;
    p.loading = false;  // the answer on its way is forgotten
    p.ready = false;
    RequestContent(id);
}

void SimulatedPubScale::Impression(const std::string& id, Placement& p) {
    ++p.impressions;
    if (Trace::Enabled())
        Trace::Write(
            "ad_sdk",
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
