// Hides its objects while any of its panels is open and shows them again once all are closed:
// the play screen's walking stick, which cannot act while a card that freezes the game is up,
// and which the big banner shown with those cards would cover. It changes them only when the
// panels open or close, so whatever else shows or hides them meanwhile is left alone.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

class HideWhilePanelsOpen : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> panels;
    std::vector<engine::Ref<engine::GameObject>> hidden;

protected:
    void LateUpdate() override;

private:
    bool hiding_ = false;
};
