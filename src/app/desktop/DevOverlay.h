// The developer overlay (Dear ImGui, toggled with F1, off at start): the object tree of every
// loaded scene with each object's components, the log, the time scale with pause and a
// frame-step button, the tail of the trace, the ad inspector's page (DevOverlayAds), and the last
// frame's timings.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace app {

struct AdsPageState;

struct FrameTimings {
    double engineMs = 0, worldMs = 0, gatherMs = 0, uiMs = 0, frameMs = 0;  // gatherMs: part of worldMs
    int meshes = 0;
};

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool shown = false;
    // Builds this frame's overlay windows (between ImGui::NewFrame and ImGui::Render).
    void Build(const FrameTimings& t);
    // The engine should not step while paused, except once per press of "Step frame".
    bool paused() const { return paused_; }
    bool TakeStep();
    // Shows the ads page on the next frame with request `id` opened.
    void OpenAdsRequest(int id);

    struct Lines;  // the last lines of the log or the trace

private:
    std::shared_ptr<Lines> log_, trace_;
    std::shared_ptr<void> logSink_, traceSink_;
    bool paused_ = false;
    bool step_ = false;
    float timeScale_ = 1;
    bool selectAds_ = false;
    std::shared_ptr<AdsPageState> ads_;
};

}  // namespace app
