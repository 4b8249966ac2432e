// What just hit the player, on the play screen: a red flash over the view that fades out, a short
// line naming the hit (each kind of hit has its own card, made with its text, so showing one
// allocates nothing), and the hit sound. Timed in game time, so it holds while the game is frozen;
// while frozen it is also out of sight, since what freezes the game (a result or pause card, an
// ad) sits over the play screen and the two must not show through each other. It comes back with
// the time it had left when the game runs again.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Image;
}  // namespace engine

class HitFeedback : public engine::MonoBehaviour {
public:
    enum class Hit { Kick, Bite };

    engine::Ref<engine::Image> flash;          // covers the view; shown while it fades
    engine::Ref<engine::GameObject> kickLine;  // "THE OLD MAN KICKED YOU!"
    engine::Ref<engine::GameObject> biteLine;  // "THE CAT BIT YOU!"
    float flashSeconds = 0.5f;                 // game time
    float lineSeconds = 1.5f;                  // game time
    float flashAlpha = 0.45f;                  // the flash's opacity when it starts

    void Show(Hit hit);
    // The line shown now, or null.
    engine::GameObject* shownLine() const;

protected:
    void Update() override;

private:
    void SetShown(bool shown);

    float flashLeft_ = 0;
    float lineLeft_ = 0;
    Hit hit_ = Hit::Kick;
    bool hidden_ = false;  // out of sight while the game is frozen
};
