// What the player's mischief does on the screen. A throw whooshes. A break bursts into sparks
// where it happened, plays the breaking sound and flashes the view. While a mission runs, its
// objective line under the timer says what is left ("SMASHED 1 / 3", "CARRY IT TO THE DROP
// ZONE", ...), and each step of it (a counted break, the box taken, the objective met) pops the
// line in the success colour with a sound; the objective met plays the completion chime.
//
// Presentation only: it watches the scene's pickables, the player's hand and the live mission,
// and changes none of them. Times are game time, so a pop holds while the game is frozen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Image;
class ParticleSystem;
class Text;
}  // namespace engine
class Missions;
class Pickables;

class PlayFeedback : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> objectiveCard;  // shown while a mission runs
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::ParticleSystem> burst;  // moved to a break and played
    engine::Ref<engine::Image> flash;           // over the view; shown while it fades
    engine::Color textColour{1, 1, 1, 1};
    engine::Color popColour{0.45f, 1, 0.5f, 1};
    float popSeconds = 0.8f;    // game time the line stays in the success colour
    float flashSeconds = 0.3f;  // game time
    float flashAlpha = 0.3f;

    int throwsSeen() const { return throws_; }
    int breaksSeen() const { return breaks_; }
    // The objective line as shown now (empty with no mission).
    const std::string& objective() const { return shown_; }
    bool popping() const { return popLeft_ > 0; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Watched {
        engine::Ref<Pickables> p;
        bool thrown = false;
        bool broken = false;
    };
    void Watch(Pickables* p);
    void OnBreak(const engine::Vector3& at);
    void Pop(bool complete);
    void UpdateObjective(Missions* m);

    std::vector<Watched> watched_;
    engine::Ref<Missions> mission_;
    int missionBreaks_ = 0;
    bool missionPicked_ = false;
    bool missionDone_ = false;
    std::string shown_;
    int shownKey_ = -1;  // the line's state, see UpdateObjective
    float popLeft_ = 0;
    float flashLeft_ = 0;
    int throws_ = 0;
    int breaks_ = 0;
};
