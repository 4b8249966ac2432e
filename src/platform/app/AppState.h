// Per-run state of the application model, kept on the engine so that every engine (every test,
// every run) starts from the same device: 8 GB of memory, quality level 2, the screen's own
// sleep setting, and web addresses recorded, not opened. (Reachability lives with Network.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

// State only: kept in the engine's state registry, never stepped by the frame loop.
class AppState final {
public:
    static AppState& Get() { return Engine::Current().State<AppState>(); }

    int systemMemoryMB = 8192;
    std::vector<std::string> qualityNames{"Very Low", "Low", "Med", "High"};
    int qualityLevel = 2;
    int sleepTimeout = -2;  // SleepTimeout::SystemSetting
    // Receives every accepted web address. Empty: record it and log it (headless runs).
    std::function<void(const std::string&)> urlOpener;
    std::vector<std::string> openedUrls;  // accepted addresses, in order
};

}  // namespace engine
