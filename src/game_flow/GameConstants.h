// Constants of the game flow (scene names) and the main menu's panel memory.
#pragma once

#include "game_flow/PanelName.h"
#include "platform/core/PerRun.h"

struct GameConstants {
    // Panel memory of the main menu; kept for the whole run, across scene loads, and back to the
    // main menu in a new run.
    struct PanelMemory {
        PanelName lastOpened = PanelName::MainMenu;
        PanelName currentOpen = PanelName::MainMenu;
    };
    static PanelName& LastOpened() { return engine::PerRun<PanelMemory>().lastOpened; }
    static PanelName& CurrentOpen() { return engine::PerRun<PanelMemory>().currentOpen; }

    // Build list: index 0 the splash, 1 the main menu, 2 the play scene.
    static constexpr int SplashSceneIndex = 0;
    static constexpr int MenuSceneIndex = 1;
    static constexpr int GamePlaySceneIndex = 2;

    // Levels of a mode that is divided into levels (the level panel has a button for each).
    static constexpr int LvlsPerMode = 5;

    static constexpr const char* GamePlayScene = "GamePlay";
    static constexpr const char* MenuScene = "_main_menu";
    static constexpr const char* Splash = "_splash";
    static constexpr const char* MainManu = "_MainManu";
    static constexpr const char* TutorialScene = "_tutorial_gameplay";
    static constexpr const char* GamePlayOpenWorldScene = "_gameplay_openworld";
    static constexpr const char* GamePlayMallScene = "_gameplay_Mall";
    static constexpr const char* RoofTopEnvironment = "_roof_top_environment";
    static constexpr const char* BarEnvironment = "_bar_environment";
};
