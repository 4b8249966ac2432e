/*
 * Pairs each scene name with the function that builds it, in the order that sets its index.
 */
#include "scenes/GameScenes.h"

#include "scenes/FlowScenes.h"
#include "scenes/HouseBuilder.h"
#include "scenes/PlaySceneParts.h"

namespace scenes {

std::vector<engine::SceneDefinition> GameBuildList() {
    return {
        {"_splash", BuildSplash},
        {"_main_menu", BuildMainMenu},
        {"GamePlay", BuildPlayScene},
    };
}

}  // namespace scenes
