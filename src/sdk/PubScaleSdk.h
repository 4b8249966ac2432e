// The in-world ad content service: content for ad placements that are part of the scenery
// (boards, screens, panels). The service draws its content itself; the game tells it which
// placements exist, when each comes into view and leaves it, and when one should get fresh
// content. Main thread only; content arrives at a later frame.
#pragma once

#include <string>

namespace sdk {

class PubScaleSdk {
public:
    virtual ~PubScaleSdk() = default;
    // Asks for content for the placement; nothing when content is ready or on its way.
    virtual void RequestContent(const std::string& placementId) = 0;
    virtual bool IsContentReady(const std::string& placementId) const = 0;
    // The placement came into view (true) or left it. In view with content ready counts one
    // impression: at the moment it comes into view, or when its content arrives while it is.
    virtual void SetPlacementInView(const std::string& placementId, bool inView) = 0;
    // Drops the placement's content (a request on its way is forgotten) and asks for fresh content.
    virtual void ResetPlacement(const std::string& placementId) = 0;
};

}  // namespace sdk
