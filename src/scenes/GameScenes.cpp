#include "scenes/GameScenes.h"

#include "platform/core/GameObject.h"

namespace scenes {

std::vector<engine::SceneDefinition> GameBuildList() {
    // Placeholders until each scene's content lands: each holds one named root so a run can
    // tell which scene is up.
    auto placeholder = [](const char* root) { return [root](engine::Scene&) { engine::GameObject::Create(root); }; };
    return {
        {"Splash", placeholder("SplashRoot")},
        {"_main_menu", placeholder("MainMenuRoot")},
        {"GamePlay", placeholder("GamePlayRoot")},
    };
}

}  // namespace scenes
