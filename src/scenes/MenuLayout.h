// Where everything of the main menu's screens sits, as data: content/menu.json (its format is in
// content/README.md), read through the shared JSON reader (platform/core/JsonReader.h). A screen
// is the list of elements placed under one root object of the menu (a panel or its canvas); an
// element names an object at or below its root and gives its anchor, position and size on the
// 1920 x 1080 reference screen, and optionally its text size, its colour, a look (a coloured,
// rounded panel behind it), the elements placed under it, and a repeat (the same element for
// objects numbered 0, 1, ... in place of a '#' in the names, each a step further on).
//
// A file that does not read is refused whole, with one error naming the entry and what is
// wrong; the menu is then built unarranged. What the file names but the menu lacks is an error
// line when the layout is applied.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "scenes/UiKit.h"

namespace scenes {

inline constexpr std::size_t kMenuMaxFileBytes = 1u << 20;
inline constexpr std::size_t kMenuMaxElements = 4000;  // after repeats, children counted
inline constexpr int kMenuMaxRepeat = 64;
inline constexpr int kMenuMaxDepth = 8;  // elements under elements

struct MenuElement {
    Placement place;                          // name, anchor, position, size, text size, colour
    std::optional<engine::Color> lookColour;  // a look (an image) of this colour behind it
    float lookRadius = 0;                     // the look's corner radius, canvas units
    std::vector<MenuElement> children;        // placed under this element
};

struct MenuScreen {
    std::string root;  // the menu's object the elements are found under
    std::vector<MenuElement> elements;
};

struct MenuLayout {
    std::vector<MenuScreen> screens;
};

// Parses a menu layout's text; on refusal returns nothing and `error` names the entry.
std::optional<MenuLayout> ParseMenuLayout(const std::string& text, std::string& error);
// Reads and parses a file; a refusal is also an error line in the log.
std::optional<MenuLayout> LoadMenuLayout(const std::filesystem::path& file);
// Places every screen's elements under its root in `roots`. A screen whose root is not there,
// and an element not found under its root, is an error line naming it; the rest is placed.
void ApplyMenuLayout(const MenuLayout& layout, const std::map<std::string, engine::GameObject*>& roots);

}  // namespace scenes
