// One panel of the main menu, filled in the scene: its canvas, the object shown with it, the
// object shown only while it is hidden, and its entrance animations in order.
#pragma once

#include <string>
#include <vector>

#include "game_flow/PanelName.h"
#include "menus/UiAnimationAdapter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

struct UiPanelAdapter {
    std::string name;                      // label for the scene editor only
    engine::Ref<engine::Canvas> uiCanvas;  // the panel's drawing surface, may be absent
    PanelName panelName = PanelName::MainMenu;
    engine::Ref<engine::GameObject> obj;         // shown with the panel, may be absent
    engine::Ref<engine::GameObject> disableObj;  // shown while the panel is hidden, may be absent
    std::vector<UiAnimationAdapter> uiAnimations;
};
