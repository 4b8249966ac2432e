// The play screen's pause panel: pause, resume, home to the main menu, and an interstitial
// button. The pause holds a freeze in this component's name, so resuming leaves any other
// freeze (a mission panel's) in force.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

class OtherUIManager : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> levelPausePanel;
    engine::Ref<engine::GameObject> loadingPanel;  // shown on the way home, when set

    void GamePause();
    void Resume();
    void Home();
    void ShowInter();

protected:
    void OnDestroy() override;
};
