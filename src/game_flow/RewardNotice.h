// What a watched video paid, told once it is granted: a card near the top of the screen with
// "REWARD" over a line such as "+100 CASH", shown for a few seconds of real time (so it also
// reads while the game is frozen) on a canvas above the game's and the banners'. The card is
// made the first time it is needed and lives for the whole run; a newer reward replaces the
// line shown.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

namespace engine {
class Text;
}  // namespace engine

class RewardNotice : public engine::MonoBehaviour {
public:
    // The run's notice; empty until the first Show.
    static inline engine::StaticHandle<RewardNotice> instance;

    float seconds = 2.5f;  // real time on screen

    // Shows `paid` (an upper-case line, " +100 CASH ") on the card, making the card if needed.
    static void Show(const std::string& paid);
    const std::string& shownLine() const;
    bool shown() const;

protected:
    void Update() override;

private:
    engine::Text* line_ = nullptr;
    engine::GameObject* card_ = nullptr;
    float left_ = 0;
};
