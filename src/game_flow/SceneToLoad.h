#pragma once

#include <string>

// Scenes the loading panel can open; the value's name is the scene's name.
enum class SceneToLoad { Splash = 0, _main_menu = 1, _GamePlayBird = 2, BarEnvironment = 3 };

// "Splash", "_main_menu", "_GamePlayBird", "BarEnvironment"; empty for a value outside the list.
std::string SceneToLoadName(SceneToLoad scene);
