/*
 * Reads and changes the level names and current index held in AppState. Both setters check their
 * input first, so a refused call leaves names and index untouched.
 */
#include "platform/app/QualitySettings.h"

#include <algorithm>

#include "platform/app/AppState.h"
#include "platform/core/Debug.h"

namespace engine {

const std::vector<std::string>& QualitySettings::names() { return AppState::Get().qualityNames; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    AppState& s = AppState::Get();
    if (names.empty()) {
        Debug::LogError("QualitySettings: an empty level list was refused");
        return;
    }
    s.qualityNames = std::move(names);
    // With level 2 in use and two new names, the level becomes 1. The empty list had to be refused
    // earlier, as an upper bound of -1 is invalid for std::clamp.
    s.qualityLevel = std::clamp(s.qualityLevel, 0, static_cast<int>(s.qualityNames.size()) - 1);
}

int QualitySettings::GetQualityLevel() { return AppState::Get().qualityLevel; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    AppState& s = AppState::Get();
    if (index < 0 || index >= static_cast<int>(s.qualityNames.size())) {
        Debug::LogError("QualitySettings: no quality level " + std::to_string(index) + " (there are " +
                        std::to_string(s.qualityNames.size()) + ")");
        return;
    }
    s.qualityLevel = index;
}

}  // namespace engine
