// The simulator of the in-world ad content service. A content request is answered after the
// configured latency (real time of the engine's clock, at the service hub's update, on the main
// thread): content with the fill rate, drawn from the seeded generator, and none while the
// simulated link is down. Requests and answers allocate nothing once a placement is known, so
// the scenery's placements cost a steady frame nothing. It keeps the service's counting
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
    // The simulator's version, in the inspector's dumps: raised whenever the same settings and
    // seed make it behave differently.
    static const char* Version() { return "1.0.0"; }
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
    // The hub's update: answers the requests whose latency has passed at `realNow`.
    void Update(double realNow);

private:
    struct Placement {
        bool loading = false;
        bool fill = false;  // the answer on its way
        double dueAt = -1;  // engine real time of the answer; below 0: from the next update
        bool ready = false;
        bool inView = false;
        int impressions = 0;
        int requests = 0;
    };
    void Impression(const std::string& id, Placement& p);

    ServiceHub& hub_;
    PubScaleSimulation sim_;
    std::mt19937_64 rng_;
    std::map<std::string, Placement> placements_;
    int loading_ = 0;  // placements with an answer on its way
};

}  // namespace sdk
