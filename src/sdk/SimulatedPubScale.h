// The simulator of the in-world ad content service. A content request is answered after the
// configured latency (real time, on the main thread): content with the fill rate, drawn from the
// seeded generator, and none while the simulated link is down. It keeps the service's counting
// rule: one impression per view, never for a placement without content. Content answers and
// impressions go to the trace as kind "ad_sdk" (sdk "pubscale"; events "content" with "ready",
// and "impression" with "revenueUsd").
#pragma once

#include <map>
#include <random>

#include "sdk/PubScaleSdk.h"
#include "sdk/ServiceSettings.h"

namespace sdk {

class ServiceHub;

class SimulatedPubScale final : public PubScaleSdk {
public:
    SimulatedPubScale(ServiceHub& hub, const PubScaleSimulation& sim, std::uint64_t seed);

    void RequestContent(const std::string& placementId) override;
    bool IsContentReady(const std::string& placementId) const override;
    void SetPlacementInView(const std::string& placementId, bool inView) override;
    void ResetPlacement(const std::string& placementId) override;

    // Inspection and scripting.
    int impressions(const std::string& placementId) const;
    int requests(const std::string& placementId) const;
    bool inView(const std::string& placementId) const;
    void SetSimulation(const PubScaleSimulation& sim) { sim_ = sim; }

private:
    struct Placement {
        bool loading = false;
        bool ready = false;
        bool inView = false;
        int generation = 0;  // a reset forgets the answer of a request on its way
        int impressions = 0;
        int requests = 0;
    };
    void Impression(const std::string& id, Placement& p);

    ServiceHub& hub_;
    PubScaleSimulation sim_;
    std::mt19937_64 rng_;
    std::map<std::string, Placement> placements_;
};

}  // namespace sdk
