// The play house as data: rooms, walls with door and window openings, furniture and ramps,
// every placed object with its settings, the missions and the tuning numbers, read from a JSON
// file (content/house.json; content/README.md is its format). Reading checks every entry through
// the shared JSON reader (platform/core/JsonReader.h): an unknown kind or key, a missing field, a
// value out of range, a door or window in no opening of its kind, a spawn off the floors, a pile
// of objects, or a file past the bounds below refuses the whole file with an error naming the
// entry, and nothing is built from it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "scenes/PlaySceneParts.h"

namespace scenes {

// Bounds of a house file, so that no file can exhaust the load: a house is a few dozen objects.
inline constexpr std::size_t kHouseMaxFileBytes = 16u << 20;
inline constexpr std::size_t kHouseMaxRooms = 64;
inline constexpr std::size_t kHouseMaxWalls = 256;
inline constexpr std::size_t kHouseMaxSolids = 256;  // furniture, and ramps
inline constexpr std::size_t kHouseMaxObjects = 1000;
inline constexpr std::size_t kHouseMaxMissions = 64;
// An object with more than kHouseMaxPile others within kHousePileRadius metres of its position
// is in a pile, and refused: overlapping bodies cost the physics every pair of them, each frame.
inline constexpr float kHousePileRadius = 0.5f;
inline constexpr int kHouseMaxPile = 16;

// Numbers the house leaves to the scene rather than to each component.
struct HouseSettings {
    float missionCallDelay = 20;    // seconds of game time before each mission offer
    float reverseDelay = 10;        // seconds from a pickable's break to its return
    float pathUpdateRate = 0.2f;    // seconds between recomputations of the route line
    bool pathAlongMesh = true;      // the route line follows the navigation mesh
    float cullerCheckInterval = 3;  // seconds between ad-placement visibility checks
    float cullerMaxDistance = 100;  // metres
    float carSwitchDelay = 1.2f;    // seconds from the enter press to the seat
    float characterSpeed = 3.5f;    // metres per second of the fleeing characters
};

struct HouseRoom {
    std::string name;
    engine::Vector2 min, max;  // x, z corners of the floor, metres
    float ceiling = 0;         // ceiling height; 0: open to the sky
    engine::Color colour{0.45f, 0.33f, 0.22f, 1};
};

struct HouseOpening {
    std::string kind;  // "door" or "window"
    float at = 0;      // metres from the wall's start to the opening's middle
    float width = 1;
    float height = 2;
    float sill = 0;  // a window's bottom edge above the floor
};

// An axis-aligned wall between two floor points (x, z), split around its openings.
struct HouseWall {
    std::string name;
    engine::Vector2 from, to;
    float height = 3;
    float thickness = 0.2f;
    bool climbable = false;  // on the layer "Climbable"
    std::vector<HouseOpening> openings;
};

// Furniture and ramps: static colliders on the navigation mesh. A ramp is tilted by `slope`
// degrees about its own x axis (rising towards +z before the yaw).
struct HouseSolid {
    std::string name;
    bool ramp = false;
    engine::Vector3 centre, size;
    float yaw = 0, slope = 0;  // degrees
    engine::Color colour{0.55f, 0.4f, 0.3f, 1};
    std::string model;  // drawn as this model of content/models.json, stretched to `size`; empty: a box
};

// One placed object. Which fields a kind reads is in content/README.md.
struct HouseObject {
    std::string kind;
    std::string name;
    int index = 0;  // position in the file's "objects", for messages
    engine::Vector3 position;
    float yaw = 0;
    engine::Vector3 size{1, 1, 1};
    std::string type;        // a pickable's kind; an in-world ad's: board, billboard, screen
    std::string tag;         // a pickable's tag instead of its kind's
    int pieces = 4;          // pieces of a breakable pickable
    engine::Vector3 target;  // a teleport's destination
    std::string character;   // a window's fleeing character, by name
    bool follow = false;     // a character follows the player instead of fleeing
    bool ride = false;       // the cat of this area offers rides instead of attacking
    float runDistance = 6, radius = 5;
    std::vector<std::string> tags;  // a shield's rippling tags
    int vehicle = 0;                // a car's vehicle number (the garage's)
    int prop = -1;                  // an unlockable prop's number; -1: always there
    float maxDistance = 80;         // an in-world ad's range, metres; 0: unlimited
    std::string model;              // a pickable's look, a model of content/models.json; empty: a box
};

struct HouseMission {
    std::string text;
    MissionSetup setup;
};

struct HouseLayout {
    HouseSettings settings;
    std::vector<HouseRoom> rooms;
    std::vector<HouseWall> walls;
    std::vector<HouseSolid> solids;
    std::vector<HouseObject> objects;
    std::vector<HouseMission> missions;
};

// The kinds of placed objects the builder knows; a file naming another is refused.
const std::vector<std::string>& HouseObjectKinds();

// Parses a house file's text. On refusal returns nothing and `error` names the entry and what
// is wrong with it.
std::optional<HouseLayout> ParseHouse(const std::string& text, std::string& error);
// Reads and parses a file; a refusal is also an error line in the log.
std::optional<HouseLayout> LoadHouse(const std::filesystem::path& file);

// Where level data is found: the MISCHIEF_CONTENT_DIR setting, else content/ next to the
// engine's config folder when one is set, else ./content, else an installed game's
// share/mischief/content, else the source tree's content/.
std::filesystem::path DefaultContentDir();

}  // namespace scenes
