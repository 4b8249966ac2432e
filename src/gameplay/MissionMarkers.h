// Where a running mission wants the player to go. A beacon stands over the thing to take or
// break next (the carry mission's object until it is in the hand, the television of a
// television mission, the nearest thing to throw in a smash mission while the hand is empty),
// and a second one marks the carry mission's drop zone for the whole mission. When the next
// target is off the screen (or behind the view), an arrow at the screen's edge points the way
// with the target's name. With no mission running, everything is hidden.
//
// Presentation only: it reads the live mission (Missions::instance) and the player's hand, and
// changes nothing of either. Moves in LateUpdate, after the camera.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine
class Missions;
class Pickables;
class TVBreak;

class MissionMarkers : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> targetBeacon;  // world object, placed over the next target
    engine::Ref<engine::GameObject> dropBeacon;    // world object, placed on the drop zone
    engine::Ref<engine::RectTransform> edgeArrow;  // on the play canvas, anchored where it points
    engine::Ref<engine::Text> edgeArrowGlyph;      // one of eight arrows, by direction
    engine::Ref<engine::Text> edgeArrowLabel;      // "BOX", "DROP ZONE", "TV", ...
    engine::Ref<engine::Camera> camera;            // the view; the main camera when empty
    float beaconLift = 0.9f;                       // metres above the target's position
    float bobMetres = 0.12f;                       // up and down, once a second of game time
    float nearCamera = 1.0f;                       // metres across the floor: closer, the beacon hides
    // Where on the screen (0..1, x left to right, y bottom to top) the arrow may stand: inside
    // the edges, above the thumbs' controls and below the timer.
    engine::Vector2 arrowMin{0.08f, 0.3f};
    engine::Vector2 arrowMax{0.92f, 0.78f};

    // What the arrow and the target beacon stand for now; null when nothing is marked.
    engine::GameObject* nextTarget() const { return next_.get(); }
    // The next target's world position (the drop point while the box is carried).
    engine::Vector3 nextPosition() const { return nextAt_; }
    bool arrowShown() const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Hide();
    // Puts the arrow on the edge of the screen towards `viewport` (x, y 0..1; z the depth,
    // negative behind the camera); hides it when the point is on screen.
    void PointArrow(const engine::Vector3& viewport, const std::string& label);
    engine::GameObject* NearestIntactPickable(const engine::Vector3& from) const;

    std::vector<engine::Ref<Pickables>> pickables_;  // the scene's, found once at start
    std::vector<engine::Ref<TVBreak>> televisions_;
    engine::Ref<Missions> forMission_;      // the mission whose own object item_ is
    engine::Ref<engine::GameObject> item_;  // looked for once per mission
    engine::Ref<engine::GameObject> next_;
    engine::Vector3 nextAt_;
    std::string shownLabel_;  // kept, so that a steady frame sets no text
    int shownGlyph_ = -1;
};
