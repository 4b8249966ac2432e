// A room for the characters' tests, built from the play scene's parts: a 12 x 12 m room with
// climbable north and west walls and a window in the east wall, the play screen, the player,
// the cat, optionally the old man, the sound player and a mission handler with one short carry
// mission. The navigation mesh is baked before anything starts, as a scene load does, and
// everything runs on the manual clock through the real physics and navigation.
#pragma once

#include <string>

#include "gameplay/CatAI.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/OldManAI.h"
#include "gameplay/SpiderClimbController.h"
#include "platform/character/HealthController.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/PlaySceneParts.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

namespace gameplay_test {

class CharacterSceneTest : public testing_support::EngineTest {
protected:
    struct Layout {
        engine::Vector3 playerAt{0, 0, 0};
        engine::Vector3 catAt{4, 0, 4};
        bool catAttackMode = true;
        bool withOldMan = false;
        engine::Vector3 oldManAt{-4, 0, -4};
    };
    CharacterSceneTest();
    // Builds the room as laid out, bakes the mesh and lets 0.5 s pass (the player settles).
    void Build(const Layout& layout);
    void Build() { Build(Layout{}); }

    void Click(const std::string& button);
    bool Shown(engine::GameObject* go) const { return go && go->activeInHierarchy(); }
    // Frames of dt until pred holds or `limit` seconds have passed; true if it held.
    template <class P>
    bool StepUntil(P pred, double limit, double dt = 1.0 / 60.0) {
        for (double t = 0; t < limit; t += dt) {
            if (pred()) return true;
            Step(dt);
        }
        return pred();
    }
    // Takes the camera off the follow rig and points it from `from` at `target`.
    void AimFrom(const engine::Vector3& from, const engine::Vector3& target);
    float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) const {
        engine::Vector3 d = a - b;
        d.y = 0;
        return d.magnitude();
    }
    engine::Vector3 PlayerPos() const { return rig.player->transform().position(); }
    engine::Rigidbody* PlayerBody() const { return rig.player->GetComponent<engine::Rigidbody>(); }

    testing_support::ConfigFolderRemoteValues remoteValues;
    scenes::PlayScreen screen;
    scenes::PlayerRig rig;
    CatAI* cat = nullptr;
    OldManAI* oldMan = nullptr;
    MissionHandler* handler = nullptr;
    scenes::MissionSetup carry;
};

}  // namespace gameplay_test
