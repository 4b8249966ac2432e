// The banners of the simulated networks as a screen: a persistent canvas "BannerAds" above the
// game's canvases with one panel per banner on screen ("AdmobBanner", "AdmobBigBanner",
// "MaxBanner"), placed at the banner's anchor with its size and the serving network's name. The
// desktop front-end draws it like any other UI; headless runs can look for the panels by name.
//
// Main thread only. Each frame it mirrors what the simulators report as shown (loaded and not
// hidden), so a banner shown or hidden from another thread appears at the next frame.
#pragma once

#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"

namespace sdk {

// One banner on screen, as a simulator reports it.
struct BannerOnScreen {
    std::string name;      // the panel's name, e.g. "AdmobBanner"
    std::string network;   // shown on the panel, e.g. "Google AdMob"
    float anchorX = 0.5f;  // 0..1 of the screen, left to right
    float anchorY = 1.0f;  // 0..1 of the screen, bottom to top
    float width = 320;     // density-independent pixels; 0: the whole width
    float height = 50;
};

class SimulatedBannerScreen : public engine::MonoBehaviour {
public:
    // Makes the screen's object when there is none yet (a running engine is needed).
    static void Ensure();

protected:
    void LateUpdate() override;

private:
    engine::GameObject* Panel(const BannerOnScreen& b);

    std::vector<BannerOnScreen> _shown;  // this frame's, kept so that a steady frame allocates nothing
};

}  // namespace sdk
