// The house file: the repository's own reads and holds what every mission needs; a malformed
// copy is refused whole, with the entry and the fault named.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/core/Debug.h"
#include "scenes/HouseFile.h"
#include "support/EngineTest.h"

using nlohmann::json;

namespace {

// Reads the file anew on each call, so a test can change its copy without touching another's. If
// the file cannot be opened the text is empty and the parse throws, which fails the test.
json RepositoryHouse() {
    std::ifstream in(std::string(MISCHIEF_SOURCE_DIR) + "/content/house.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

// An empty type counts objects of the kind whatever their type.
int Count(const scenes::HouseLayout& h, const std::string& kind, const std::string& type = {}) {
    int n = 0;
    for (const auto& o : h.objects) n += o.kind == kind && (type.empty() || o.type == type);
    return n;
}

TEST(HouseFileTest, TheRepositorysHouseReadsWithWhatEveryMissionNeeds) {
    std::string error;
    const auto house = scenes::ParseHouse(RepositoryHouse().dump(), error);
    ASSERT_TRUE(house) << error;
    std::map<std::string, bool> rooms;
    for (const auto& r : house->rooms) rooms[r.name] = true;
    // Looking up a name the map lacks inserts false, so a missing room fails its own check and the
    // loop goes on to the next.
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
    for (const auto& w : house->walls) climbable = climbable || (w.climbable && w.height >= 3);
    EXPECT_TRUE(climbable);
    std::map<Missions::MissionType, int> missions;
    for (const auto& m : house->missions) ++missions[m.setup.type];
    // Counts distinct types and not missions: three entries mean that each type named in the
    // reader's message, BreakMissions, BreakTV and PickAndDrop, occurs at least once.
    EXPECT_EQ(missions.size(), 3u);
    EXPECT_EQ(house->settings.missionCallDelay, 20);
}

TEST(HouseFileTest, AMalformedCopyIsRefusedNamingTheEntry) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* says;
    };
    // Returns a reference into the document, so an assignment through it changes the copy being
    // spoiled. An unknown name throws, so an object renamed in the house file fails the test and
    // does not leave the copy unspoiled.
    auto object = [](json& h, const std::string& name) -> json& {
        for (json& o : h["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no " + name);
    };
    // The expected texts hold positions in the house file's lists, such as 30 for "Runner".
    // Inserting or removing an object ahead of one named here shifts its number, and the text must
    // follow.
    const Case cases[] = {
        {"unknown kind", [&](json& h) { object(h, "Vase")["kind"] = "sofa"; },
         "'objects[2].kind' of \"Vase\" names no kind of object: \"sofa\""},
        {"missing field", [&](json& h) { object(h, "Runner").erase("position"); },
         "missing key 'position' in 'objects[30]' of \"Runner\""},
        {"position out of range",
         [&](json& h) {
             // The third coordinate is the faulty one, so the message has to point at position[2]
             // and not just at the object.
             object(h, "RedCar")["position"] = {0, 0, 9000};
         },
         "'objects[33].position[2]' of \"RedCar\" takes a number from -500 to 500, not 9000"},
        {"unknown field",
         [&](json& h) {
             object(h, "Television")["colour"] = {1, 0, 0};
         },
         "unknown key 'colour' in 'objects[1]' of \"Television\""},
        {"wrong type", [&](json& h) { object(h, "Sneaker")["follow"] = "yes"; },
         "'objects[31].follow' of \"Sneaker\" takes true or false"},
        {"'objects[3].type' of \"Ball\" is one of", [&](json& h) { object(h, "Ball")["type"] = "anvil"; },
         "'objects[3].type' of \"Ball\" is one of"},
        {"a window's character missing", [&](json& h) { object(h, "BedroomWindow")["character"] = "Nobody"; },
         "'objects[29]' of \"BedroomWindow\" names no character \"Nobody\""},
        {"two spawns",
         [](json& h) {
             h["objects"].push_back({{"kind", "spawn"}, {"position", {1, 0, 1}}});
         },
         "2 spawn points"},
        {"a diagonal wall",
         [](json& h) {
             // The new end point gives the wall a slant, while the reader accepts only walls that
             // run along one of the two axes.
             h["walls"][0]["to"] = {10, -5};
         },
         "'walls[0]' of \"SouthWall\" runs along neither"},
        {"an opening past the wall's end", [](json& h) { h["walls"][0]["openings"][0]["at"] = 25; },
         "'walls[0].openings[0].at' of \"SouthWall\" takes a number from 0.8 to 19.2, not 25"},
        {"a too steep ramp", [](json& h) { h["ramps"][0]["slope"] = 60; },
         "'ramps[0].slope' of \"DeckRamp\" takes a number from -40 to 40"},
        {"a room turned inside out",
         [](json& h) {
             h["rooms"][1]["max"] = {-3, 6};
         },
         "'rooms[1]' of \"Hall\" has \"max\" not beyond \"min\""},
        {"an unknown mission type", [](json& h) { h["missions"][1]["type"] = "Race"; },
         "'missions[1].type' is one of BreakMissions, BreakTV, PickAndDrop, not \"Race\""},
        {"a carry mission without its drop point", [](json& h) { h["missions"][0].erase("drop"); },
         "missing key 'drop' in 'missions[0]'"},
        {"a negative delay", [](json& h) { h["settings"]["missionCallDelay"] = -1; },
         "'settings.missionCallDelay' takes a number from 0 to 600, not -1"},
        {"a duplicate name",
         [](json& h) {
             h["objects"].push_back({{"kind", "catPoint"}, {"name", "Vase"}, {"position", {0, 0, 0}}});
         },
         "is a second object named \"Vase\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the faults apart: the message must come from this one
        // change and not from an earlier one.
        json h = RepositoryHouse();
        c.spoil(h);
        std::string error;
        EXPECT_FALSE(scenes::ParseHouse(h.dump(), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(scenes::ParseHouse("{ not json", error));
    // Text that cannot be parsed has no entry to name, so here the whole message is compared.
    EXPECT_EQ(error, "not a JSON object");
}

// A hostile or broken house file is refused with one bounded line naming what is wrong, in bounded
// time: the reader's limits hold before anything costly (a deep walk, a pile of bodies) begins.
// Each case runs on a thread of its own under a generous time-out, so a hang fails the test
// instead of stalling the suite.
TEST(HouseFileTest, HostileFilesAreRefusedWithABoundedMessage) {
    // The text is a function, so the very large inputs are built one at a time, when their case
    // runs.
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* says;
    };
    // The change is captured by value because the returned function runs long after this call has
    // ended.
    auto spoiled = [](std::function<void(json&)> spoil) {
        return [spoil] {
            json h = RepositoryHouse();
            spoil(h);
            return h.dump();
        };
    };
    // Stacks pickable objects straight up from y 0.2, each one apart higher than the last.
    auto pile = [](int count, double apart) {
        return [count, apart](json& h) {
            for (int i = 0; i < count; ++i)
                h["objects"].push_back({{"kind", "pickable"},
                                        {"name", "Piled" + std::to_string(i)},
                                        {"type", "ordinary"},
                                        {"position", {0, 0.2 + apart * i, -2}}});
        };
    };
    // The 100048 in the second message is the 100000 added objects plus the 48 of the house file,
    // so it changes when that file gains or loses one. The 900 objects make 948 in all, under the
    // limit of 1000, so that case gets as far as the piling check: at 1 cm apart "Piled0" has
    // about 50 others within 0.5 m.
    const Case cases[] = {
        {"100,000 nested lists in a position",
         spoiled([](json& h) { h["objects"][0]["position"] = json::array(); }),  // replaced below
         "nested deeper than 64 levels"},
        {"100,000 objects piled 0.1 m apart", spoiled(pile(100000, 0.1)),
         "'objects' holds 100048 entries; a house has at most 1000"},
        {"900 objects piled 1 cm apart", spoiled(pile(900, 0.01)),
         "of \"Piled0\" is piled with more than 16 other objects within 0.5 m"},
        {"a door with no wall", spoiled([](json& h) {
             h["objects"][23]["position"] = {0, 0, -3};
         }),
         "'objects[23]' of \"FrontDoor\" is a door in no wall's door opening"},
        {"doors and windows of a house without walls", spoiled([](json& h) { h.erase("walls"); }),
         "'objects[23]' of \"FrontDoor\" is a door in no wall's door opening"},
        {"a window in a door's opening", spoiled([](json& h) {
             h["objects"][28]["position"] = {0, 0, -6};
         }),
         "'objects[28]' of \"LivingRoomWindow\" is a window in no wall's window opening"},
        {"a spawn outside every room", spoiled([](json& h) {
             h["objects"][0]["position"] = {50, 0, 50};
         }),
         "'objects[0]' of \"PlayerSpawn\" places the player outside every room"},
        {"a spawn inside the furniture", spoiled([](json& h) {
             h["objects"][0]["position"] = {-9.5, 0, 0};
         }),
         "places the player inside the furniture \"TVStand\", off the navigation area"},
        {"a name with a newline and an escape sequence", spoiled([](json& h) {
             // Two objects get the same name so that the duplicate is refused with the name
             // quoted. The message must show the newline and the escape character in written form.
             h["objects"][2]["name"] = "Vase\n\x1b[2J";
             h["objects"][3]["name"] = "Vase\n\x1b[2J";
         }),
         "is a second object named \"Vase\\n\\x1b[2J\""},
        {"a kind named by a megabyte of text",
         spoiled([](json& h) { h["objects"][2]["kind"] = std::string(1 << 20, 'k'); }),
         "names no kind of object: \"kkkk"},
        {"a file larger than a house", [] { return std::string(17u << 20, ' '); },
         "bytes; a house file has at most 16777216"},
        {"an unknown format", spoiled([](json& h) { h["format"] = 2; }),
         "'format' takes a whole number from 1 to 1, not 2"},
        {"a deep value under an unknown key",
         [] {
             json h = RepositoryHouse();
             std::string text = h.dump();
             // Inserted right after the opening brace. The 60 lists and the house object around
             // them make 61 levels, below the limit of 64, so the refusal must come from the
             // unknown key and not from the depth.
             text.insert(1, "\"extra\":" + std::string(60, '[') + std::string(60, ']') + ",");
             return text;
         },
         "unknown key 'extra' in the house"},
        {"not JSON", [] { return std::string("{\"rooms\": [1, 2"); }, "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text();
        // The deep nesting is spliced into the finished text, because writing out a JSON value
        // nested that far would itself recurse 100000 levels. The search relies on the compact
        // output having no space after the colon, and on the emptied position being the only empty
        // one.
        if (std::string(c.name).rfind("100,000 nested", 0) == 0) {
            const std::string at = "\"position\":[]";
            text.replace(text.find(at), at.size(),
                         "\"position\":" + std::string(100000, '[') + std::string(100000, ']'));
        }
        // The promise is shared with the thread, so a read that outlasts the time-out still has a
        // valid place for its answer. The text is moved into the thread for the same reason:
        // nothing there refers to this loop's variables.
        auto answer = std::make_shared<std::promise<std::string>>();
        std::future<std::string> error = answer->get_future();
        std::thread([text = std::move(text), answer] {
            std::string e;
            answer->set_value(scenes::ParseHouse(text, e) ? "(accepted)" : e);
        }).detach();
        // Has to come before get, which would wait without limit for a read that hangs. On a
        // time-out the test ends here and the detached thread is left behind.
        ASSERT_EQ(error.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the read did not end";
        const std::string said = error.get();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_LT(said.size(), 400u) << "one bounded line";
        // The cast matters where char is signed: bytes of non-ASCII text would be negative and
        // would wrongly count as control characters.
        for (char ch : said) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << "a raw control character";
    }
}

TEST(HouseFileTest, ARefusedFileIsNamedInTheErrorLine) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "house.json";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is loaded.
    std::ofstream(file) << "{\"rooms\":" << std::string(1000, '[') << std::string(1000, ']') << "}";
    auto capture = std::make_shared<testing_support::LogCapture>();
    engine::GetLogger().AddSink(capture);
    EXPECT_FALSE(scenes::LoadHouse(file));
    // Removed before the assertion, which would otherwise leave the test early with the sink still
    // attached to the shared logger.
    engine::GetLogger().RemoveSink(capture);
    // A refusal is logged once, with the path and the reason together in a single entry.
    ASSERT_EQ(capture->entries.size(), 1u);
    EXPECT_EQ(capture->entries[0].message, "House: " + file.string() + " refused: nested deeper than 64 levels");
}

}  // namespace
