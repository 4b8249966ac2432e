// Per-run state of the application model, kept on the engine so that every engine (every test,
// every run) starts from the same device: reachable over the local network, 8 GB of memory,
// quality level 2, the screen's own sleep setting, and web addresses recorded, not opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/NetworkReachability.h"
#include "platform/core/Engine.h"

namespace engine {

class AppState final : public EngineSystem {
public:
    static AppState& Get() { return *Engine::Current().GetOrAddSystem<AppState>(); }

    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int systemMemoryMB = 8192;
    std::vector<std::string> qualityNames{"Very Low", "Low", "Med", "High"};
    int qualityLevel = 2;
    int sleepTimeout = -2;  // SleepTimeout::SystemSetting
    int screenWidth = 1280;  // pixels; the desktop front-end sets the window's size
    int screenHeight = 720;  // pixels
    // Receives every accepted web address. Empty: record it and log it (headless runs).
    std::function<void(const std::string&)> urlOpener;
    std::vector<std::string> openedUrls;  // accepted addresses, in order
};

}  // namespace engine
