// The level panel of the chosen mode: the open levels are tappable, the others carry a lock,
// and the chosen level carries the indicator. Filled when the menu starts and again whenever
// the panel is opened, so it always shows the mode just chosen. Levels open as they are won
// (PlayerPrefsHolder::UnlockNextLvl, from the play scene).
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Button.h"

class LvlselectionHandler : public engine::MonoBehaviour {
public:
    // The registered controller, else the first found among the loaded objects; may be null.
    static LvlselectionHandler* Instance();

    // One per level, in level order; the three lists have the same length.
    std::vector<engine::Ref<engine::Button>> levelButtons;
    std::vector<engine::Ref<engine::GameObject>> lockIcons;
    std::vector<engine::Ref<engine::GameObject>> selectedIndicators;

    void OpenlvlSelection();
    void BackFromLvlSelection();
    // Chooses an open level of the current mode and starts play through the Loading panel.
    void SelectLvl(int lvlIndex);
    // Locks and indicator from the saved state of the current mode.
    void UpdateLevelStatus();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::StaticHandle<LvlselectionHandler> _instance;
};
