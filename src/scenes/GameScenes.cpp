#include "scenes/GameScenes.h"

#include "platform/core/GameObject.h"
#include "scenes/FlowScenes.h"

namespace scenes {

std::vector<engine::SceneDefinition> GameBuildList() {
    // The play scene is a placeholder until its content lands: one named root.
    auto placeholder = [](const char* root) { return [root](engine::Scene&) { engine::GameObject::Create(root); }; };
    return {
        {"_splash", BuildSplash},
        {"_main_menu", BuildMainMenu},
        {"GamePlay", placeholder("GamePlayRoot")},
    };
}

}  // namespace scenes
