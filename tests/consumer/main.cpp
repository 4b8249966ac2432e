// Runs the game's first scenes headless through its libraries alone: a program of another
// project, built against the tree with add_subdirectory.
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "scenes/GameScenes.h"

int main() {
    engine::Engine eng;
    eng.SetBuildList(scenes::GameBuildList());
    engine::SceneManager::LoadScene(0);
    for (int frame = 0; frame < 120; ++frame) eng.Step(1.0 / 60);
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    std::printf("consumer: %ld frames, scene '%s'\n", eng.frameCount(), active ? active->name().c_str() : "");
    eng.Quit();
    return active ? 0 : 1;
}
