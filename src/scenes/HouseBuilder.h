// Builds the play house from its layout: the shell (floors, ceilings, walls split around their
// openings, furniture and ramps, all static and on the navigation mesh), then each placed
// object through the template its kind maps to, then the missions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "scenes/HouseFile.h"
#include "scenes/ModelFile.h"
#include "scenes/PlaySceneParts.h"

class AIController;
class ObjectVisibilityHandler;

namespace scenes {

// What the templates share while the house is built: the player's rig and screen, the
// settings, and what one object hands to another (characters by name for the windows, the
// culler's list, the in-world ads' root, the cars in the order they are offered).
struct HouseContext {
    const HouseLayout* house = nullptr;
    ModelLibrary models;  // content/models.json: how furniture, props and cars look
    PlayScreen screen;
    PlayerRig rig;
    std::map<std::string, AIController*> characters;
    std::vector<engine::GameObject*> adSpots;
    // The root of the in-world ad content (EnableDisablePubScale), made with its first placement.
    engine::GameObject* inWorldAds = nullptr;
    std::vector<engine::GameObject*> cars;
    // Windows name characters that may come later in the file; they are linked at the end.
    std::vector<std::function<void()>> links;
};

// A template: builds one placed object of its kind.
using HouseTemplate = std::function<engine::GameObject*(const HouseObject&, HouseContext&)>;

// The kinds and their templates (HouseObjectKinds() names the same kinds). Adding a kind is a
// new entry here and in the file's field table.
const std::map<std::string, HouseTemplate>& HouseTemplates();

// The whole play scene from `house`, its furniture, props and cars drawn as the models of
// `models` that they name (plain boxes where a model is missing). Its root object is
// "GamePlayRoot".
void BuildHouse(const HouseLayout& house, const ModelLibrary& models = {});

// The build list's "GamePlay" entry: content/house.json, or the bare room when the file is
// refused (the error line names the entry).
void BuildPlayScene(engine::Scene& scene);

}  // namespace scenes
