/*
 * Keeps a line renderer's points in step with two objects. While both ends are set, each frame
 * adds to a timer that triggers a rebuild of the points, and shifts the texture whether or not the
 * points were rebuilt.
 */
#include "gameplay/PathDrawer.h"

#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

void PathDrawer::Awake() {
    instance.Register(this);
    line = GetComponent<engine::LineRenderer>();
    if (line) {
        lineMat = &line->material();
        line->SetPositionCount(0);
    }
}

void PathDrawer::ShowPath(bool show) {
    if (line) line->SetEnabled(show);
}

void PathDrawer::Update() {
    if (!line) return;
    if (!startPoint || !targetPoint) {
        line->SetEnabled(false);
        return;
    }
    line->SetEnabled(true);
    timer += engine::Time::deltaTime();
    // The timer restarts from zero and drops the excess: with an updateRate of 0.2 and frames of
    // 0.06 s, the rebuild comes on the fourth frame, at 0.24 s.
    if (timer >= updateRate) {
        timer = 0;
        Recompute();
    }
    if (lineMat) {
        engine::Vector2 offset = lineMat->mainTextureOffset();
        offset.x -= scrollSpeed * engine::Time::deltaTime();
        lineMat->SetMainTextureOffset(offset);
    }
}

void PathDrawer::Recompute() {
    // Checked again because this can be called from outside, without the checks of the per-frame
    // step.
    if (!line || !startPoint || !targetPoint) return;
    const engine::Vector3 from = startPoint->transform().position();
    const engine::Vector3 to = targetPoint->transform().position();
    const engine::Vector3 lift = engine::Vector3::up() * 0.2f;
    if (!isUsingNavmesh) {
        line->SetPositionCount(2);
        line->SetPosition(0, from + lift);
        line->SetPosition(1, to + lift);
        return;
    }
    // A route that cannot be found on the mesh shows nothing rather than a line through walls.
    if (engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, navPath) && navPath.corners().size() > 1) {
        const auto& corners = navPath.corners();
        line->SetPositionCount(static_cast<int>(corners.size()));
        for (std::size_t i = 0; i < corners.size(); ++i) line->SetPosition(static_cast<int>(i), corners[i] + lift);
    } else {
        line->SetPositionCount(0);
    }
}
