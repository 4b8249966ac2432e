/*
 * Builds the shared room and offers the two actions that tests use on it, pressing a button by
 * name and placing the camera. Build makes the parts in dependency order, bakes the navigation
 * mesh, and only then runs the first frame and half a second of settling. It has to run before a
 * test touches the cat, the handler or the rig.
 */
#include "CharacterSceneTest.h"

#include "game_flow/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FollowCamera.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

using engine::GameObject;
using engine::Vector3;

namespace gameplay_test {

CharacterSceneTest::CharacterSceneTest() { remoteValues.ConfigureHub(E()); }

void CharacterSceneTest::Build(const Layout& layout) {
    {
        engine::ConstructionScope scope;
        scenes::MakeRoom({12, 3, 12});
        screen = scenes::MakePlayScreen();
        // The player is wired to the screen, and the cat to both, so this order must hold.
        rig = scenes::MakePlayer(screen, layout.playerAt);
        cat = scenes::MakeCat(layout.catAt, &screen, &rig, layout.catAttackMode);
        if (layout.withOldMan) oldMan = scenes::MakeOldMan(layout.oldManAt, rig.player);
        GameObject* sound = GameObject::Create("SoundManager");
        auto* sm = sound->AddComponent<SoundManager>();
        sm->sfxSoundSource = sound->AddComponent<engine::AudioSource>();
        sm->clickAudioClip = engine::AudioClip::Create("Click", 0.1f);
        carry.timer = 5;
        carry.spawnPoint = layout.playerAt;
        carry.pickPoint = {-4, 0.15f, -4};
        carry.dropPoint = {-4, 0.5f, 4};
        handler = scenes::MakeMissionHandler(screen, rig.player, {{"Carry it", carry}});
        handler->missionCallDelay = 1000;  // offers only when a test asks
    }
    ASSERT_TRUE(engine::NavMesh::Rebuild());
    rig.pathDrawer->SetActive(false);
    Step();
    Advance(0.5);
}

void CharacterSceneTest::Click(const std::string& button) {
    ASSERT_TRUE(engine::EventSystem::ClickByName(button)) << button << " is not on screen";
}

void CharacterSceneTest::AimFrom(const Vector3& from, const Vector3& target) {
    // The follow rig goes off first, or it could move the camera away again on the next frame.
    rig.follow->SetEnabled(false);
    rig.camera->transform().SetPosition(from);
    rig.camera->transform().LookAt(target);
}

}  // namespace gameplay_test
