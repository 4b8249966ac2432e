// The main-menu scene.
#pragma once

#include "platform/core/Scene.h"

namespace scenes {

// Index 1: the main menu and its panels: garage, modes, levels, settings, cash shop, store, exit
// dialog and the loading bar in front of play, with the note pop-up above them.
void BuildMainMenu(engine::Scene& scene);

}  // namespace scenes
