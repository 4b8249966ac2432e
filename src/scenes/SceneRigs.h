// The rigs the scenes share: the menu camera, the sound rig, the ad services with the loading-ad screen, and
// the connectivity check.
#pragma once

#include "platform/core/GameObject.h"

namespace scenes {

// The ad banners' slots every scene is laid out clear of: the small banner's strip across the top
// (a full-width adaptive banner, 50 dp), over every screen below the banners' canvas.
void ReserveBannerSlots();
// The camera of the splash and the menu: at eye height, looking a little down at the garage's
// showroom 6 m ahead.
void MakeMenuCamera();
// The sound player with its music, alert and effects sources, and the scene's clip library,
// all with the sounds made in code.
engine::GameObject* MakeSoundRig();
// The ad facade with the templates of both network managers, the consent step, and the
// loading-ad screen with its overlay, notice, no-internet pop-up and test button.
void MakeAdServices();
void MakeLoadingAdScreen();
// The scene's connectivity check: the no-internet panel (a card with its text and the RETRY
// button, above the game's canvases) and the checker, gated by the remote switch
// InternetCheckPopup.
engine::GameObject* MakeInternetChecker();

}  // namespace scenes
