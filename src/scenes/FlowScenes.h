// The splash and main-menu scenes, and the sound rig every scene carries.
#pragma once

#include "platform/core/Scene.h"

namespace scenes {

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

// Index 0: the persistent services come up, the bar fills over 3 s and the menu opens at 99 %.
void BuildSplash(engine::Scene& scene);
// Index 1: the main menu and its panels: garage, modes, levels, settings, cash shop, store, exit
// dialog and the loading bar in front of play, with the note pop-up above them.
void BuildMainMenu(engine::Scene& scene);

}  // namespace scenes
