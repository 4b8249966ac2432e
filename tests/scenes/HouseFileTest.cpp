// The house file: the repository's own reads and holds what every mission needs; a malformed
// copy is refused whole, with the entry and the fault named.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scenes/HouseFile.h"

using nlohmann::json;

namespace {

// Reads the file anew on each call, so a caller may spoil its copy without touching the next one.
// If the file cannot be opened the text is empty and json::parse throws, which fails the test.
json RepositoryHouse() {
    std::ifstream in(std::string(MISCHIEF_SOURCE_DIR) + "/content/house.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

// Each comparison adds 0 or 1. With type left empty all objects of the kind count, so "pickable"
// alone would count every pickable type together.
int Count(const scenes::HouseLayout& h, const std::string& kind, const std::string& type = {}) {
    int n = 0;
    for (const auto& o : h.objects) n += o.kind == kind && (type.empty() || o.type == type);
    return n;
}

TEST(HouseFileTest, TheRepositorysHouseReadsWithWhatEveryMissionNeeds) {
    std::string error;
    // The JSON is turned back into text because ParseHouse takes text; a refusal gives an empty
    // result and puts the reason in error.
    const auto house = scenes::ParseHouse(RepositoryHouse().dump(), error);
    ASSERT_TRUE(house) << error;
    std::map<std::string, bool> rooms;
    for (const auto& r : house->rooms) rooms[r.name] = true;
    // Looking up a room that is not there inserts false, so a missing room fails by its name and
    // the loop goes on to the others.
    for (const char* room : {"LivingRoom", "Kitchen", "Bedroom", "Hall", "Yard"}) EXPECT_TRUE(rooms[room]) << room;
    EXPECT_EQ(Count(*house, "tv"), 1);
    EXPECT_EQ(Count(*house, "car"), 2);
    EXPECT_GE(Count(*house, "door"), 4);
    EXPECT_GE(Count(*house, "fleeing"), 2);
    for (const char* type : {"ordinary", "cigarette", "drink", "locked", "breakable"})
        EXPECT_GE(Count(*house, "pickable", type), 2) << type;
    // A break mission needs three throwable things; cigarettes cannot be thrown.
    EXPECT_GE(Count(*house, "pickable", "ordinary") + Count(*house, "pickable", "breakable"), 3);
    EXPECT_GE(Count(*house, "catPoint"), 2);
    EXPECT_EQ(Count(*house, "catArea"), 1);
    EXPECT_EQ(Count(*house, "oldManArea"), 1);
    bool climbable = false;
    // Both conditions must hold for the same wall; a low climbable wall and a high plain one
    // together do not count.
    for (const auto& w : house->walls) climbable = climbable || (w.climbable && w.height >= 3);
    EXPECT_TRUE(climbable);
    std::map<Missions::MissionType, int> missions;
    for (const auto& m : house->missions) ++missions[m.setup.type];
    // The map is keyed by type, so this counts the different mission types and not the missions;
    // five missions of two types would fail.
    EXPECT_EQ(missions.size(), 3u);
    EXPECT_EQ(house->settings.missionCallDelay, 20);
}

TEST(HouseFileTest, AMalformedCopyIsRefusedNamingTheEntry) {
    struct Case {
        const char* name;
        // std::function rather than a plain pointer, because many of the cases capture the object
        // helper below.
        std::function<void(json&)> spoil;
        const char* says;
    };
    // Returns a reference into the copy, and the written return type matters: without it the
    // lambda would return a copy and the edits would be lost. Objects without a name read as "".
    // An unknown name throws, so a renamed entry in the house file shows up here instead of
    // leaving the copy unspoiled.
    auto object = [](json& h, const std::string& name) -> json& {
        for (json& o : h["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no " + name);
    };
    // Each case spoils one place, and its text must appear in the error. The cases that use an
    // index, such as walls[0] for "SouthWall" or missions[0] for the carry mission, depend on the
    // order in content/house.json; reordering entries there means changing them here.
    const Case cases[] = {
        {"unknown kind", [&](json& h) { object(h, "Vase")["kind"] = "sofa"; }, "\"Vase\": unknown kind \"sofa\""},
        {"missing field", [&](json& h) { object(h, "Runner").erase("position"); },
         "\"Runner\": missing field \"position\""},
        {"position out of range",
         [&](json& h) {
             object(h, "RedCar")["position"] = {0, 0, 9000};
         },
         "\"RedCar\": field \"position\" holds 9000"},
        {"unknown field",
         [&](json& h) {
             object(h, "Television")["colour"] = {1, 0, 0};
         },
         "\"Television\": unknown field \"colour\""},
        {"wrong type", [&](json& h) { object(h, "Sneaker")["follow"] = "yes"; }, "\"Sneaker\": field \"follow\""},
        {"unknown pickable type", [&](json& h) { object(h, "Ball")["type"] = "anvil"; }, "unknown pickable type"},
        {"a window's character missing", [&](json& h) { object(h, "BedroomWindow")["character"] = "Nobody"; },
         "\"BedroomWindow\": no character named \"Nobody\""},
        {"two spawns",
         [](json& h) {
             // The repository's house already has its one spawn, so this entry makes two. It has
             // no name, and the error gives the count instead.
             h["objects"].push_back({{"kind", "spawn"}, {"position", {1, 0, 1}}});
         },
         "2 spawn points"},
        {"a diagonal wall",
         [](json& h) {
             h["walls"][0]["to"] = {10, -5};
         },
         "walls[0] \"SouthWall\": runs along neither"},
        {"an opening past the wall's end", [](json& h) { h["walls"][0]["openings"][0]["at"] = 25; },
         "walls[0] \"SouthWall\" openings[0]: field \"at\""},
        {"a too steep ramp", [](json& h) { h["ramps"][0]["slope"] = 60; }, "\"DeckRamp\": field \"slope\""},
        {"a room turned inside out",
         [](json& h) {
             h["rooms"][1]["max"] = {-3, 6};
         },
         "rooms[1] \"Hall\""},
        {"an unknown mission type", [](json& h) { h["missions"][1]["type"] = "Race"; },
         "missions[1]: unknown mission type \"Race\""},
        {"a carry mission without its drop point", [](json& h) { h["missions"][0].erase("drop"); },
         "missions[0]: missing field \"drop\""},
        {"a negative delay", [](json& h) { h["settings"]["missionCallDelay"] = -1; },
         "settings: field \"missionCallDelay\""},
        {"a duplicate name",
         [](json& h) {
             h["objects"].push_back({{"kind", "catPoint"}, {"name", "Vase"}, {"position", {0, 0, 0}}});
         },
         "a second object named \"Vase\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json h = RepositoryHouse();
        c.spoil(h);
        std::string error;
        EXPECT_FALSE(scenes::ParseHouse(h.dump(), error));
        // Only a part of the message is compared, so its wording around the entry and the fault
        // may change freely.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // Text that does not parse at all must also come back as a refusal with a message, not as an
    // exception from the JSON library.
    EXPECT_FALSE(scenes::ParseHouse("{ not json", error));
    EXPECT_EQ(error, "not a JSON object");
}

}  // namespace
