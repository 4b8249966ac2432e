// The game's keys for the play screen's main buttons, by name: a press clicks the first shown,
// interactable button of the key's names, and does nothing when none is shown. The desktop
// front-end maps keyboard and controller buttons to these names; a recorded session replays
// them as {"key": "G"} steps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct GameKey {
    const char* name;        // "G", "Return", ...
    const char* buttons[3];  // button objects, first shown wins; unused entries are null
};

const std::vector<GameKey>& GameKeys();
// Null when no key has that name.
const GameKey* FindGameKey(std::string_view name);
// The name of the button the press clicked; empty when none was shown.
std::string PressGameKey(const GameKey& key);

}  // namespace app
