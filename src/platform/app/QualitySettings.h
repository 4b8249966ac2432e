// The project's quality levels (named, 0 lowest) and the one in use. Level 0 is the one for
// devices with little memory.
#pragma once

#include <string>
#include <vector>

namespace engine {

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    // Replaces the level list (project settings); the level in use is clamped into it.
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    // An index outside the list is refused with an error line and the level stays.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
};

}  // namespace engine
