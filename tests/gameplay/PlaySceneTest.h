// A small play scene for the gameplay tests, built from the play scene's own parts: a 12 x 12 m
// room, the play screen, the player with camera and hand, the cat and the vehicle rig, one
// pickable of each kind, a sound player with the pick-up and drop clips, and a mission handler
// with a carry, a break and a television mission. Everything runs on the manual clock through
// the real physics, on the config folder's service settings with its remote values served.
#pragma once

#include <string>

#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/CatAI.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/Missions.h"
#include "gameplay/PathDrawer.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FollowCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "scenes/PlaySceneParts.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

namespace gameplay_test {

class PlaySceneTest : public testing_support::EngineTest {
protected:
    PlaySceneTest();
    void BuildScene();

    // Offer texts, in list order.
    static constexpr const char* kCarryText = "Carry the vase to the box";
    static constexpr const char* kBreakText = "Smash three things";
    static constexpr const char* kTvText = "Break the television";

    // Presses the named button of the play screen, as a tap would.
    void Click(const std::string& button);
    bool Shown(engine::GameObject* go) const { return go && go->activeInHierarchy(); }
    // Frames of dt until pred holds or `limit` seconds of real time have passed; true if it held.
    template <class P>
    bool StepUntil(P pred, double limit, double dt = 1.0 / 60.0) {
        for (double t = 0; t < limit; t += dt) {
            if (pred()) return true;
            Step(dt);
        }
        return pred();
    }
    // Takes the camera off the follow rig and points it from `from` at `target`; the next frame's
    // aim ray goes there.
    void AimFrom(const engine::Vector3& from, const engine::Vector3& target);
    // Aims at the object from 2 m in front of it (on the player's side) and taps grab.
    void AimAndGrab(engine::GameObject* target);
    // Offers mission `index` of the ordered pass (the first time by waiting for the scene's
    // first offer, later at once) and accepts it.
    void AcceptMission(int index);
    Missions* LiveMission() const { return Missions::instance.Get(); }

    testing_support::ConfigFolderRemoteValues remoteValues;
    scenes::PlayScreen screen;
    scenes::PlayerRig rig;
    MissionHandler* handler = nullptr;
    CarEnterExitSystem* vehicles = nullptr;
    engine::AudioSource* sfx = nullptr;
    Pickables* vase = nullptr;  // ordinary, tagged "PickItem"
    Pickables* cigarette = nullptr;
    Pickables* drink = nullptr;
    Pickables* locked = nullptr;  // needs a rewarded video
    Pickables* plate = nullptr;   // breakable, four pieces
    Pickables* ball = nullptr;    // ordinary
    scenes::MissionSetup carry, smash, tv;
};

}  // namespace gameplay_test
