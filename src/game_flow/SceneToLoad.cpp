/*
 * Looks up the scene name with a switch that has no default, so an unlisted value drops through to
 * the empty string.
 */
#include "game_flow/SceneToLoad.h"

std::string SceneToLoadName(SceneToLoad scene) {
    switch (scene) {
        case SceneToLoad::Splash:
            return "Splash";
        case SceneToLoad::_main_menu:
            return "_main_menu";
        case SceneToLoad::_GamePlayBird:
            return "_GamePlayBird";
        case SceneToLoad::BarEnvironment:
            return "BarEnvironment";
    }
    return {};
}
