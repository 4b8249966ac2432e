// The game's build list: index 0 the splash, 1 the main menu, 2 the play scene.
#pragma once

#include <vector>

#include "platform/core/Scene.h"

namespace scenes {

std::vector<engine::SceneDefinition> GameBuildList();

}  // namespace scenes
