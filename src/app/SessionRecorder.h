// Writes a played session as a scenario of semantic steps that replays headless: clicks by the
// button's object name, game keys (GameKeys.h), the player's movement, look and jump input as
// the frame reads it, the application leaving and coming back, the screen's size, and runs of
// frames between them. The scenario carries the seed of the simulated services, a hash of the
// settings files and the build's version, and the state hash (StateHash.h) after every frame, so
// a replay that departs is reported at the first frame and step where it does.
//
// The session must run on a steady clock of `frameSeconds` a frame (the window does so while it
// records) so that the replay, on the same clock, sees the same frames. The front-end calls, per
// frame: the event calls in the order the events happen, BeforeInput, sets the player's input,
// AfterInput, runs the frame, FrameDone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

// A hash of the settings the run read: build_settings.json, simulation.json and
// remote_config.json of `configDir`, by name and content (a missing file counts as empty).
std::string SettingsHash(const std::filesystem::path& configDir);

class SessionRecorder {
public:
    struct Start {
        std::string scene;  // the scene the session started in
        double frameSeconds = 1.0 / 60;
        std::uint64_t seed = 0;
        std::string settingsHash;
        std::string version;
    };
    explicit SessionRecorder(Start start);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Hears the pointer's clicks for this engine (EventSystem::SetClickListener).
    void Listen();
    // A click about to be delivered to `target`: recorded by its name when a replay's click by
    // name reaches the same button; otherwise a warning says what the replay will miss.
    void Clicked(engine::GameObject& target);
    void Key(const std::string& gameKey);
    void App(bool background);
    void Screen(int width, int height);
    void BeforeInput();
    void AfterInput();
    void FrameDone(engine::Engine& e);

    long frames() const { return frames_; }
    double frameSeconds() const { return start_.frameSeconds; }
    // The scenario as it stands.
    nlohmann::json Scenario() const;
    // False, with an error line naming the file, when it cannot be written.
    bool Save(const std::filesystem::path& file) const;

private:
    void Step(nlohmann::json step);

    Start start_;
    nlohmann::json steps_ = nlohmann::json::array();
    std::string hashes_;  // 16 hex digits a frame, frame 1 first
    long frames_ = 0;
    long pendingFrames_ = 0;  // frames not yet written as a step
    int screenW_ = 0, screenH_ = 0;
    engine::Vector2 move_, look_;
    bool jump_ = false;
    bool haveInput_ = false;
};

}  // namespace app
