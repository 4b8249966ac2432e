// The overlay in front of every full-screen ad: shown on request, it runs the network call 1 s
// later (real time, so also while the game is paused) and then hides itself. Also the short
// notice that no ad is available.
#pragma once

#include <functional>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class LoadingAdScreen : public engine::MonoBehaviour {
public:
    // The registered screen, else one found, else a new "LoadingAdScreen".
    static LoadingAdScreen* Instance();

    void ShowLoadingAdScreen(std::function<void()> callback, bool check);
    void HideLoadingAdScreen();
    // Shows the notice that no ad is available for 4 s of real time.
    void AdNotAvaiableEnable();

    bool overlayShown() const { return _overlayShown; }
    bool noticeShown() const { return _noticeShown; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CallbackRoutine(std::function<void()> callback, bool check);
    engine::Routine NoticeRoutine();

    static engine::StaticHandle<LoadingAdScreen> _instance;
    bool _overlayShown = false;
    bool _noticeShown = false;
};
