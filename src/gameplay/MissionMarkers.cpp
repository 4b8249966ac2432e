/*
 * Picks one next target per frame from the live mission and turns it into beacons and a
 * screen-edge arrow. Start collects the throwable objects and televisions once; each LateUpdate
 * then chooses the target by mission type, stores its position in nextAt_, places the beacons and
 * passes the projected point to PointArrow. The beacons are settled before the camera and freeze
 * checks, so those checks can drop the arrow alone. Visibility, glyph and label are written only
 * when they change.
 */
#include "gameplay/MissionMarkers.h"

#include <cmath>

#include "gameplay/Missions.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "gameplay/TVBreak.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Distance across the floor, metres.
float FloorDistance(const Vector3& a, const Vector3& b) {
    // Height is left out, so a beacon's lift and bob do not affect how near the camera counts as
    // being.
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Eight arrows, counter-clockwise from "right", one per 45 degrees.
const char* const kArrows[8] = {"\u2192", "\u2197", "\u2191", "\u2196", "\u2190", "\u2199", "\u2193", "\u2198"};

void Show(const engine::Ref<GameObject>& go, bool on) {
    // The state is compared first, because callers repeat the same request every frame.
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// The carry mission's own object: the first with the required tag under the mission object.
GameObject* MissionItem(Missions& m) {
    // The tag alone decides, so another Pickables under the mission object is passed over unless
    // it carries requiredTag.
    for (Pickables* p : m.gameObject().GetComponentsInChildren<Pickables>(true))
        if (p->gameObject().CompareTag(m.requiredTag)) return &p->gameObject();
    return nullptr;
}

}  // namespace

void MissionMarkers::Start() {
    // Objects created after this point are not in either list. A carry mission's object does not
    // depend on them, as it is looked up under the mission object itself.
    for (Pickables* p : engine::FindObjectsOfType<Pickables>(true)) pickables_.emplace_back(p);
    for (TVBreak* tv : engine::FindObjectsOfType<TVBreak>(true)) televisions_.emplace_back(tv);
    Hide();
}

bool MissionMarkers::arrowShown() const { return edgeArrow && edgeArrow->gameObject().activeSelf(); }

// Empties next_ but leaves nextAt_ at its last value, so the position alone does not tell whether
// anything is marked.
void MissionMarkers::Hide() {
    next_ = {};
    Show(targetBeacon, false);
    Show(dropBeacon, false);
    if (edgeArrow) Show(engine::Ref<GameObject>(&edgeArrow->gameObject()), false);
}

// Linear scan on squared distances, which order the same way as real ones and need no square root.
// Destroyed, broken and inactive objects are skipped at each call because the list itself is never
// pruned; null comes back when nothing is left.
GameObject* MissionMarkers::NearestIntactPickable(const Vector3& from) const {
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (const engine::Ref<Pickables>& p : pickables_) {
        if (!p || p->isBroken || !p->gameObject().activeInHierarchy()) continue;
        const float d = (p->transform().position() - from).sqrMagnitude();
        if (!best || d < bestDistance) {
            best = &p->gameObject();
            bestDistance = d;
        }
    }
    return best;
}

void MissionMarkers::LateUpdate() {
    Missions* m = Missions::instance.Get();
    // A mission can be over while its object still exists, so a met objective or a spent timer
    // hides the markers as well.
    if (!m || m->delivered || m->timer <= 0 || !m->gameObject().activeInHierarchy()) {
        Hide();
        return;
    }
    const PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get();
    const bool holding = grab && grab->isHolding;
    // Distances are measured from the grab component, or from this object when there is none.
    const Vector3 from = grab ? grab->transform().position() : transform().position();

    // The next target: what to take or break now; the drop zone once the carried box is in hand.
    GameObject* target = nullptr;
    bool toDropZone = false;
    const char* label = "";
    switch (m->missionType) {
        case Missions::MissionType::PickAndDrop:
            // holding is true only when grab exists, so grab can be dereferenced here. Holding
            // some other object does not count: the box stays the target.
            if (m->objectPicked && holding && grab->heldObject.get() == m->pickedObject.get()) {
                toDropZone = true;
                label = "DROP ZONE";
            } else {
                // The child search runs only when the live mission differs from the remembered
                // one. An empty result is remembered too, so it is not repeated each frame.
                if (forMission_.get() != m) {
                    forMission_ = m;
                    item_ = MissionItem(*m);
                }
                // Once the box has been picked up, pickedObject is followed wherever it was put
                // down; before that, the object found under the mission is used.
                target = m->objectPicked && m->pickedObject ? m->pickedObject.get() : item_.get();
                label = "BOX";
            }
            break;
        case Missions::MissionType::BreakMissions:
            // With something in hand the target stays null, and the branch for no target below
            // hides the beacon and the arrow.
            if (!holding) target = NearestIntactPickable(from);
            label = "THROW THIS";
            break;
        case Missions::MissionType::BreakTV:
            for (const engine::Ref<TVBreak>& tv : televisions_)
                if (tv && !tv->broken && tv->gameObject().activeInHierarchy()) {
                    target = &tv->gameObject();
                    break;
                }
            label = "TV";
            break;
    }
    // 6.2832 is one full turn, so the sine repeats each second: with bobMetres 0.12 the offset is
    // +0.12 at 0.25 s and -0.12 at 0.75 s.
    const float bob = bobMetres * std::sin(static_cast<float>(engine::Time::time()) * 6.2832f);
    const bool hasDrop = m->missionType == Missions::MissionType::PickAndDrop && m->secondTargetPoint;
    // Handled before the early return below, so the drop zone stays marked even when there is no
    // object to point at.
    if (hasDrop && dropBeacon) {
        dropBeacon->transform().SetPosition(m->secondTargetPoint->transform().position());
        Show(dropBeacon, true);
    } else {
        Show(dropBeacon, false);
    }
    if (toDropZone && hasDrop) {
        // The drop zone is passed on as a position only: while the box is carried next_ is empty
        // and nextAt_ holds the drop point.
        next_ = {};
        nextAt_ = m->secondTargetPoint->transform().position();
    } else if (target) {
        next_ = target;
        nextAt_ = target->transform().position();
    } else {
        next_ = {};
        Show(targetBeacon, false);
        if (edgeArrow) Show(engine::Ref<GameObject>(&edgeArrow->gameObject()), false);
        return;
    }
    engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
    if (targetBeacon) {
        const Vector3 at = nextAt_ + Vector3(0, beaconLift + bob, 0);
        // A beacon the camera stands in would fill the view with its light: it steps aside there.
        const bool inTheWay = cam && FloorDistance(cam->transform().position(), at) < nearCamera;
        // target is null while the box is carried, which leaves the drop beacon as the only one.
        // When the camera is merely too near, the position is still updated, so the beacon
        // reappears in the right place.
        Show(targetBeacon, target != nullptr && !inTheWay);
        if (target) targetBeacon->transform().SetPosition(at);
    }
    // Frozen, a panel covers the view: no arrow under it.
    if (!cam || engine::Time::IsFrozen()) {
        if (edgeArrow) Show(engine::Ref<GameObject>(&edgeArrow->gameObject()), false);
        return;
    }
    PointArrow(cam->WorldToViewportPoint(nextAt_ + Vector3(0, 0.3f, 0)), label);
}

void MissionMarkers::PointArrow(const Vector3& vp, const std::string& label) {
    if (!edgeArrow) return;
    const engine::Ref<GameObject> arrow(&edgeArrow->gameObject());
    const bool behind = vp.z < 0;
    // The depth test is needed because a point behind the camera can also project into the 0..1
    // range.
    if (!behind && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) {
        Show(arrow, false);
        return;
    }
    // From the screen's centre towards the point; a point behind the view projects mirrored.
    float dx = vp.x - 0.5f, dy = vp.y - 0.5f;
    if (behind) {
        dx = -dx;
        dy = -dy;
        // Straight behind: say "turn round" by pointing down.
        if (std::abs(dx) < 1e-3f && std::abs(dy) < 1e-3f) dy = -1;
    }
    // Out along that direction from the middle of the arrow's box to the box's edge.
    const engine::Vector2 mid{(arrowMin.x + arrowMax.x) * 0.5f, (arrowMin.y + arrowMax.y) * 0.5f};
    // Each ratio is how far the direction can be stretched before it meets that side, and the
    // smaller one is met first. With the default box the middle is (0.5, 0.54). A point at (1.5,
    // 1.5) gives dx = dy = 1, sx = 0.42, sy = 0.24, so the arrow stands at (0.74, 0.78) on the top
    // edge. The 1e9 lets the other axis decide when one component is almost zero.
    const float sx = std::abs(dx) > 1e-6f ? (arrowMax.x - mid.x) / std::abs(dx) : 1e9f;
    const float sy = std::abs(dy) > 1e-6f ? (arrowMax.y - mid.y) / std::abs(dy) : 1e9f;
    const float scale = std::min(sx, sy);
    const engine::Vector2 at{mid.x + dx * scale, mid.y + dy * scale};
    // Both anchors share one point and the offset is zero, so the arrow's place depends only on
    // the screen fraction.
    edgeArrow->SetAnchors(at, at, {0.5f, 0.5f});
    edgeArrow->anchoredPosition = {};
    const float angle = std::atan2(dy, dx);  // radians, counter-clockwise from right
    // Rounds to the nearest 45 degrees; adding 8 keeps the index from going negative. Straight
    // down is -90 degrees: -2 + 8 = 6, the down arrow. Both 180 and -180 degrees give 4, left.
    const int glyph = static_cast<int>(std::lround(angle / 0.7853982f) + 8) % 8;
    if (glyph != shownGlyph_ && edgeArrowGlyph) {
        shownGlyph_ = glyph;
        edgeArrowGlyph->SetText(kArrows[glyph]);
    }
    if (label != shownLabel_ && edgeArrowLabel) {
        shownLabel_ = label;
        edgeArrowLabel->SetText(label);
    }
    Show(arrow, true);
}
