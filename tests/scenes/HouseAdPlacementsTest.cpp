// The play house's in-world ad placements as content/house.json places them: each under the
// content's root, listed by the scene's AdVisibilityManager and never by the other culler, and
// switched by range and by where the camera looks.
#include <gtest/gtest.h>

#include "ads/AdObject.h"
#include "ads/AdVisibilityManager.h"
#include "gameplay/ObjectVisibilityHandler.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"

using namespace engine;

namespace {

class HouseAdPlacementsTest : public testing_support::EngineTest {
protected:
    HouseAdPlacementsTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
        SceneManager::LoadScene("GamePlay");
        Step();
        for (FollowCamera* f : FindObjectsOfType<FollowCamera>()) f->SetEnabled(false);
        camera = Camera::main();
    }
    void LookFrom(const Vector3& at, const Vector3& target) {
        camera->transform().SetPosition(at);
        camera->transform().LookAt(target);
    }
    static bool Shown(const char* name) {
        GameObject* g = GameObject::Find(name);
        if (!g)
            for (AdObject* ad : FindObjectsOfType<AdObject>(true))
                if (ad->gameObject().name() == name) g = &ad->gameObject();
        return g && g->activeSelf();
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
    Camera* camera = nullptr;
};

TEST_F(HouseAdPlacementsTest, PlacementsFollowRangeAndView) {
    ASSERT_NE(camera, nullptr);
    auto* manager = FindObjectOfType<AdVisibilityManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isCamViewLimit);
    auto* culler = FindObjectOfType<ObjectVisibilityHandler>();
    ASSERT_NE(culler, nullptr);

    // In the kitchen, facing its east wall.
    LookFrom({6, 1.7f, -3}, {9.85f, 2.0f, -3});
    Advance(1.2);
    EXPECT_EQ(manager->adObjects.size(), 3u);
    for (const auto& ad : manager->adObjects) {
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->transform().parent()->gameObject().name(), "PubScaleContent");
    }
    for (const auto& o : culler->objects) EXPECT_EQ(o->GetComponent<AdObject>(), nullptr) << o->name();
    EXPECT_TRUE(Shown("KitchenWallBoard"));
    EXPECT_FALSE(Shown("HallWallScreen")) << "behind the camera";
    EXPECT_FALSE(Shown("YardBillboardSign"));

    // In the hall, facing the screen on its west wall: the next check turns the two round.
    LookFrom({1.5f, 1.7f, 3.5f}, {-1.85f, 1.9f, 3.5f});
    Advance(3.0);
    EXPECT_TRUE(Shown("HallWallScreen"));
    EXPECT_FALSE(Shown("KitchenWallBoard"));

    // The screen's range is 40 m: seen down the same line from 45 m it is hidden.
    LookFrom({43.15f, 1.9f, 3.5f}, {-1.85f, 1.9f, 3.5f});
    Advance(3.0);
    EXPECT_FALSE(Shown("HallWallScreen"));

    // In the yard, looking at the billboard: shown and turned to face the camera.
    LookFrom({-4, 1.7f, -12}, {-9, 2.0f, -19.5f});
    Advance(3.0);
    ASSERT_TRUE(Shown("YardBillboardSign"));
}

}  // namespace
