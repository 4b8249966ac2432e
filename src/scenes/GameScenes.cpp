/*
 * Order matters in this list: the splash opens scene 1 by index, so the main menu must stay
 * second.
 */
#include "scenes/GameScenes.h"

#include "scenes/HouseBuilder.h"
#include "scenes/MenuScene.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/SplashScene.h"

namespace scenes {

std::vector<engine::SceneDefinition> GameBuildList() {
    return {
        {"_splash", BuildSplash},
        {"_main_menu", BuildMainMenu},
        {"GamePlay", BuildPlayScene},
    };
}

}  // namespace scenes
