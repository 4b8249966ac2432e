// The menu's layout file: the repository's own places every screen of the built menu; a
// malformed copy is refused whole with the entry and the fault named, and the menu still comes
// up (unarranged) with the refusal in the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game_flow/GameConstants.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScenes.h"
#include "scenes/MenuLayout.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using nlohmann::json;
using namespace engine;

namespace {

// Checks how a menu layout is parsed, refused and applied. The refusal cases each start from the
// repository's menu.json, read again by this function, spoil one thing and look for a piece of the
// parser's error; an unreadable file would make the JSON parse throw and fail the test. A small
// inline layout then covers repeated elements. The scene tests work on the real main menu, one
// applying a layout after loading, the other pointing the content folder at a bad file before
// loading.
json RepositoryMenu() {
    std::ifstream in(std::string(MISCHIEF_SOURCE_DIR) + "/content/menu.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

TEST(MenuLayoutTest, AMalformedFileIsRefusedNamingTheEntry) {
    // Starts from a fresh read each time, so one case's damage never reaches the next, and returns
    // text because that is what the parser takes.
    auto spoiled = [](const std::function<void(json&)>& spoil) {
        json m = RepositoryMenu();
        spoil(m);
        return m.dump();
    };
    // Returns a reference into the caller's document, and the written-out return type is needed
    // for that: a deduced one would copy the list and the edits would be lost. In the cases, index
    // 0 is Title and index 7 is PlayButton, so reordering menu.json breaks the expected messages.
    json& (*main)(json&) = [](json& m) -> json& { return m["screens"]["MainMenuCanvas"][0]["children"]; };
    struct Case {
        const char* what;
        std::string text;
        // Only a part of the message, which lets a case stop before a long list of allowed values.
        const char* error;
    };
    // The last case is 1048577 blanks, one byte over the limit. Blanks aren't a JSON object
    // either, so expecting the size message also fixes that the size is judged first.
    const Case cases[] = {
        {"not JSON", "{\"screens\": ", "not a JSON object"},
        {"an unknown top key", spoiled([](json& m) { m["layout"] = 1; }), "unknown key 'layout' in the menu"},
        {"a misspelt key", spoiled([&](json& m) { main(m)[0]["colur"] = "accent"; }),
         "unknown key 'colur' in 'screens.MainMenuCanvas[0].children[0]' of \"Title\""},
        {"an unknown anchor", spoiled([&](json& m) { main(m)[7]["anchor"] = "middle"; }),
         "'screens.MainMenuCanvas[0].children[7].anchor' of \"PlayButton\" is one of bottom, bottomLeft"},
        {"a position off any screen", spoiled([&](json& m) {
             // The first number is within range, so the error must point to index 1.
             main(m)[7]["position"] = {0, 90000};
         }),
         "'screens.MainMenuCanvas[0].children[7].position[1]' of \"PlayButton\" takes a number from -4000 to 4000, "
         "not 90000"},
        {"no size", spoiled([&](json& m) { main(m)[7].erase("size"); }),
         "missing key 'size' in 'screens.MainMenuCanvas[0].children[7]' of \"PlayButton\""},
        {"a colour not in the palette", spoiled([&](json& m) { main(m)[7]["colour"] = "purple"; }),
         "'screens.MainMenuCanvas[0].children[7].colour' of \"PlayButton\" is one of accent, backdrop"},
        {"a colour of two numbers", spoiled([&](json& m) {
             main(m)[7]["colour"] = {1, 0};
         }),
         "takes a colour of the palette or [r, g, b] or [r, g, b, a], not a list"},
        {"a text size of 0", spoiled([&](json& m) { main(m)[7]["fontSize"] = 0; }),
         "'screens.MainMenuCanvas[0].children[7].fontSize' of \"PlayButton\" takes a number from 1 to 400, not 0"},
        {"a '#' with nothing repeated", spoiled([&](json& m) { main(m)[7]["name"] = "Play#"; }),
         "'screens.MainMenuCanvas[0].children[7].name' of \"Play#\" has a '#' outside a repeat"},
        {"a repeat of none",
         spoiled([](json& m) { m["screens"]["ModeSelectionCanvas"][0]["children"][3]["repeat"]["count"] = 0; }),
         "'screens.ModeSelectionCanvas[0].children[3].repeat.count' of \"Mode#Button\" takes a whole number from 1 "
         "to 64, not 0"},
        {"elements nested too deep", spoiled([&](json& m) {
             // Wraps Title in ten boxes, which with MainMenu around them makes a chain of twelve
             // elements against a limit of 8. Each box has a name, an anchor and a size, so that
             // depth is its only fault.
             json e = main(m)[0];
             for (int i = 0; i < 10; ++i)
                 e = json{{"name", "Box"}, {"anchor", "center"}, {"size", {1, 1}}, {"children", {e}}};
             main(m)[0] = e;
         }),
         "nests elements deeper than 8 levels"},
        {"a file larger than a menu", std::string((1u << 20) + 1, ' '), "bytes; a menu file has at most 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that a message left by an earlier case can't satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(scenes::ParseMenuLayout(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MenuLayoutTest, ARepeatPlacesNumberedElementsAStepApart) {
    // The '#' becomes the copy's number, counted from 0, in the repeated element and in its child
    // alike.
    const char* text = R"({"screens": {"Root": [
        {"name": "Pack#", "anchor": "center", "position": [-100, 20], "size": [80, 40], "look": {"colour": [1, 0, 0]},
         "repeat": {"count": 3, "step": [100, 0]},
         "children": [{"name": "Pack#Label", "anchor": "top", "size": [60, 20], "colour": "accent"}]}]}})";
    std::string error;
    const auto layout = scenes::ParseMenuLayout(text, error);
    ASSERT_TRUE(layout) << error;
    ASSERT_EQ(layout->screens.size(), 1u);
    const auto& e = layout->screens[0].elements;
    ASSERT_EQ(e.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i].place.name, "Pack" + std::to_string(i));
        // The step is added once per copy: -100 for Pack0, 0 for Pack1 and 100 for Pack2. The
        // vertical step is 0, so y stays at 20.
        EXPECT_EQ(e[i].place.position.x, -100.0f + 100.0f * static_cast<float>(i));
        EXPECT_EQ(e[i].place.position.y, 20.0f);
        ASSERT_EQ(e[i].children.size(), 1u);
        EXPECT_EQ(e[i].children[0].place.name, "Pack" + std::to_string(i) + "Label");
        EXPECT_EQ(e[i].children[0].place.position.x, 0.0f) << "only the repeated element steps";
    }
    // Read from the last copy, which shows that the colour is carried to the repeats and not just
    // to the first.
    EXPECT_EQ(e[2].lookColour->r, 1.0f);
}

// Leaves loading the scene to each test, because one of them has to redirect the content folder
// first and both announce their expected errors beforehand.
class MenuLayoutSceneTest : public testing_support::EngineTest {
protected:
    MenuLayoutSceneTest() {
        GameConstants::CurrentOpen() = PanelName::MainMenu;
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(MenuLayoutSceneTest, WhatTheMenuLacksIsNamedAndTheRestIsPlaced) {
    ExpectLog(LogType::Error, "Menu: no element 'NoSuchButton' under 'MainMenu' to place");
    ExpectLog(LogType::Error, "Menu: the layout places a screen 'NoSuchCanvas' the menu does not have");
    SceneManager::LoadScene("_main_menu");
    Step();
    std::string error;
    // NoSuchButton stands before PlayButton on purpose of order: PlayButton can only be placed if
    // the work goes on after the miss. The four numbers for PlayButton all differ, so a mix-up of
    // axes or of position and size would show.
    const auto layout = scenes::ParseMenuLayout(R"({"screens": {
        "MainMenuCanvas": [{"name": "MainMenu", "anchor": "stretch", "size": [0, 0], "children": [
            {"name": "NoSuchButton", "anchor": "center", "size": [10, 10]},
            {"name": "PlayButton", "anchor": "bottomLeft", "position": [5, 6], "size": [70, 80]}]}],
        "NoSuchCanvas": []}})",
                                                error);
    ASSERT_TRUE(layout) << error;
    // The map ties a screen's name in the layout to its root object. NoSuchCanvas has no entry in
    // it, which leads to the second expected error.
    scenes::ApplyMenuLayout(*layout, {{"MainMenuCanvas", GameObject::Find("MainMenuCanvas")}});
    const auto* rt = GameObject::Find("PlayButton")->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition.x, 5.0f);
    EXPECT_EQ(rt->sizeDelta.y, 80.0f);
}

TEST_F(MenuLayoutSceneTest, ARefusedFileLeavesTheMenuUnarrangedButThere) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene reads it.
    std::ofstream(dir.path() / "menu.json") << R"({"screens": {"MainMenuCanvas": [{"name": "MainMenu"}]}})";
    // The redirect applies to the content folder, so the real models.json is put beside the
    // spoiled menu, leaving menu.json as the one refused.
    std::filesystem::copy_file(std::string(MISCHIEF_SOURCE_DIR) + "/content/models.json", dir.path() / "models.json");
    ExpectLog(LogType::Error, "menu.json refused: missing key 'anchor' in 'screens.MainMenuCanvas[0]' of \"MainMenu\"");
    ExpectLog(LogType::Error, "Menu: the menu is shown unarranged");
    ::setenv("MISCHIEF_CONTENT_DIR", dir.path().c_str(), 1);
    // The load has to fall between setting and clearing the variable. It is cleared before the
    // first assertion, so a failing one can't leave the redirect behind for later tests.
    SceneManager::LoadScene("_main_menu");
    Step();
    ::unsetenv("MISCHIEF_CONTENT_DIR");
    GameObject* play = GameObject::Find("PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->activeInHierarchy());
}

}  // namespace
