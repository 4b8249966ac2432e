// The main menu's scene loader: a fixed 10-second progress bar (game time, linear; it does not
// follow the load) and asynchronous loads by index, by name, or additive, where a new additive
// scene replaces the previous one. Binds itself to its slider's value-change notice at start.
#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class LoadingScript : public engine::MonoBehaviour {
public:
    // The registered loader, else the first among the loaded objects (inactive ones too); may be
    // null.
    static LoadingScript* Instance();

    engine::Ref<engine::GameObject> loadPanel;  // may be absent
    engine::Ref<engine::Slider> loadingSlider;  // 0..100
    engine::Ref<engine::Text> percentageTxt;

    void LoadScene(int sceneIndex);
    // Replaces the current scene at once; the additive flag is only stored.
    void LoadScene(const std::string& sceneName, bool loadAdditive);
    // Without an action (empty) the earlier completion action stays.
    void LoadScene(const std::string& sceneName, bool loadAdditive, std::function<void()> loadCompleteAction);
    // Unloads the additive scene that is open, if any.
    engine::Routine UnloadAdditiveScene();
    void UpdateLoadingUI(float progress);
    void OnSliderValueChanged(engine::Slider* slider);

    const std::string& currentAdditiveSceneName() const { return _currentAdditiveSceneName; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void BeginBar();
    engine::Routine LoadSceneAsync();
    engine::Routine LoadSceneAsync(std::string sceneName);

    static inline engine::StaticHandle<LoadingScript> _instance;
    bool _isLoadAdditive = false;
    int _loadingSceneIndex = 0;
    std::string _loadingSceneName;
    std::string _currentAdditiveSceneName;
    std::function<void()> _loadCompleteAction;
    engine::TweenPtr bar_;
    int sliderListener_ = 0;
};
