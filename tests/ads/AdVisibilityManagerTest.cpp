// In-world ad placements: switched on and off by distance and, with the view limit, by the
// camera's view (the 30-degree cone, the frustum, a world-space canvas's corners, a billboard that
// turns to face the camera); the reset after a placement stays hidden for its time-out; the
// content service's impressions; the PubScale root that follows its remote switch.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdObject.h"
#include "ads/AdVisibilityManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/EnableDisablePubScale.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "sdk/SimulatedPubScale.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;

// The camera stands at the origin looking along +z, so the distance and degrees handed to
// Placement are measured from it directly. Content loads take 0.5 s, which ends before the
// manager's first check at 1 s.
class AdVisibilityManagerTest : public testing_support::AdsTest {
protected:
    AdVisibilityManagerTest() {
        sim.pubScale.fillRate = 1;
        sim.pubScale.loadLatency = 0.5;
        ConfigureServices();
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, 0});
        cam->transform().LookAt({0, 0, 10});
    }
    // A 1-m board `degrees` off the camera's axis (to its right), `distance` away.
    AdObject* Placement(const std::string& name, AdType type, float distance, float degrees = 0,
                        bool withRenderer = true) {
        GameObject* go = GameObject::Create(name);
        const float a = degrees * kPi / 180;
        // 0 degrees puts the board straight ahead and 180 straight behind; 20 m at 29 degrees
        // gives about (9.7, 0, 17.5).
        go->transform().SetPosition({distance * std::sin(a), 0, distance * std::cos(a)});
        if (withRenderer && type != AdType::UIWorldSpace) {
            static const auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
            GameObject* look = GameObject::Create("Board");
            // Passing false keeps the child's local position, so the board sits at the placement
            // instead of staying at the world origin.
            look->transform().SetParent(&go->transform(), false);
            look->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            look->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
        }
        // A canvas placement gets no board, whatever withRenderer says. The child is made before
        // the ad component, which finds it by itself: a later test uses ad->canvas without
        // assigning it.
        if (type == AdType::UIWorldSpace) {
            GameObject* c = GameObject::Create("Canvas");
            c->transform().SetParent(&go->transform(), false);
            c->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
            c->AddComponent<RectTransform>()->sizeDelta = {1, 1};
        }
        ConstructionScope scope;  // the settings are in place when it wakes
        auto* ad = go->AddComponent<AdObject>();
        ad->adType = type;
        return ad;
    }
    // The fields are set on a manager that is already awake, with no construction scope. That is
    // in time because its checks start only 1 s later.
    AdVisibilityManager* Manager(bool viewLimit, bool limitedFov = true) {
        auto* m = GameObject::Create("AdVisibilityManager")->AddComponent<AdVisibilityManager>();
        m->isCamViewLimit = viewLimit;
        m->useLimitedFOV = limitedFov;
        return m;
    }
    sdk::SimulatedPubScale& content() { return hub().pubScaleSimulator(); }
    Camera* camera = nullptr;
};

TEST_F(AdVisibilityManagerTest, WithoutTheViewLimitDistanceAlone) {
    // Rows where distance decides start in the wrong state, so a pass needs a real switch: 79 of
    // 80 goes on, 81 goes off. At exactly 80, and with a range of 0, both starting states are
    // tried to show that neither is touched. A negative range also changes nothing.
    struct Row {
        float distance, maxDistance;
        bool shownBefore, shownAfter;
    } rows[] = {
        {79, 80, false, true},  {81, 80, true, false}, {179, 80, true, false},
        {80, 80, false, false}, {80, 80, true, true},  // exactly at the range: unchanged
        {500, 0, false, false}, {500, 0, true, true},  // no range: never changes
        {5, -1, false, false},
    };
    AdVisibilityManager* m = Manager(false);
    std::vector<AdObject*> ads;
    for (const Row& r : rows) {
        // At 180 degrees the placements are behind the camera. For the 80 m rows x comes to a few
        // millionths of a metre, too little to move the distance off 80.
        AdObject* ad = Placement("Ad" + std::to_string(ads.size()), AdType::Renderer3D, r.distance, 180);
        ad->maxDistance = r.maxDistance;
        ad->gameObject().SetActive(r.shownBefore);
        ads.push_back(ad);
    }
    Step();
    Advance(0.9);
    for (std::size_t i = 0; i < ads.size(); ++i) EXPECT_EQ(ads[i]->gameObject().activeSelf(), rows[i].shownBefore);
    Advance(0.2);  // checking starts 1 s after the manager, behind the camera as well
    EXPECT_EQ(m->adObjects.size(), ads.size()) << "inactive placements are listed too";
    for (std::size_t i = 0; i < ads.size(); ++i)
        EXPECT_EQ(ads[i]->gameObject().activeSelf(), rows[i].shownAfter)
            << "at " << rows[i].distance << " of " << rows[i].maxDistance;
}

TEST_F(AdVisibilityManagerTest, WithTheViewLimitTheConeTheFrustumAndTheCorners) {
    struct Row {
        const char* what;
        AdType type;
        float distance, degrees;
        // The two 31-degree Renderer3D rows differ only in limitedFov: the cone hides the first,
        // and without it the second is shown at the same spot.
        bool limitedFov, withRenderer, shown;
    } rows[] = {
        {"ahead", AdType::Renderer3D, 20, 0, true, true, true},
        {"29 degrees off", AdType::Renderer3D, 20, 29, true, true, true},
        {"31 degrees off, inside the frustum", AdType::Renderer3D, 20, 31, true, true, false},
        {"31 degrees off, front half", AdType::Renderer3D, 20, 31, false, true, true},
        {"behind, front half", AdType::Renderer3D, 20, 150, false, true, false},
        {"out of range", AdType::Renderer3D, 81, 0, true, true, false},
        {"no renderer", AdType::Renderer3D, 20, 0, true, false, false},
        {"billboard ahead", AdType::Billboard, 20, 10, true, true, true},
        {"billboard 31 degrees off", AdType::Billboard, 20, 31, true, true, false},
        {"canvas 31 degrees off (no cone)", AdType::UIWorldSpace, 20, 31, true, true, true},
        {"canvas behind", AdType::UIWorldSpace, 20, 180, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AdVisibilityManager* m = Manager(true, r.limitedFov);
        // r is a reference into rows, so the subtraction gives the row's index; looping over
        // copies would break it. Row 6, "no renderer", becomes Ad6, the name looked for at the
        // end.
        AdObject* ad = Placement("Ad" + std::to_string(&r - rows), r.type, r.distance, r.degrees, r.withRenderer);
        // Starts opposite to the expected result, so a manager that did nothing would fail the
        // row.
        ad->gameObject().SetActive(!r.shown);
        Advance(1.1);
        EXPECT_EQ(ad->gameObject().activeSelf(), r.shown);
        if (r.type == AdType::Billboard && r.shown) {
            // u points from the camera to the board, so the board's forward axis must point away
            // from the camera. Left unturned, the board 10 degrees off would give cos 10 = 0.985,
            // far outside the tolerance.
            const Vector3 u = (ad->transform().position() - camera->transform().position()).normalized();
            EXPECT_NEAR(Vector3::Dot(ad->transform().forward(), u), 1.0f, 1e-4f) << "turned along the line of sight";
        }
        Destroy(&m->gameObject());
        Destroy(&ad->gameObject());
        Step();
    }
    // The canvas rows have no board either, so a count of one also shows that they raise no
    // warning.
    EXPECT_EQ(log->Count(LogType::Warning, "No Renderer found on "), 1);
    EXPECT_TRUE(log->Contains("No Renderer found on Ad6"));
}

TEST_F(AdVisibilityManagerTest, AScreenCanvasIsNotAWorldPlacement) {
    AdVisibilityManager* m = Manager(true);
    AdObject* ad = Placement("Panel", AdType::UIWorldSpace, 10);
    // At 10 m straight ahead the panel passes on distance and view, so only the render mode can
    // hide it. It changes after the ad wakes but before the first check.
    ad->canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    Advance(1.1);
    EXPECT_FALSE(ad->gameObject().activeSelf());
    EXPECT_EQ(m->adObjects.size(), 1u);
}

TEST_F(AdVisibilityManagerTest, HiddenForItsTimeOutTheResetComesOnce) {
    SetDebugLogs(true);
    AdVisibilityManager* m = Manager(false);
    m->debugMode = true;
    AdObject* ad = Placement("Board", AdType::Renderer3D, 10);
    ad->gameObject().SetActive(false);
    Advance(1.1);
    ASSERT_TRUE(ad->gameObject().activeSelf());
    EXPECT_TRUE(log->Contains("Ad Board is now visible"));
    // Content was already asked for on waking, so the final check compares with this baseline
    // rather than with a fixed number.
    const int requests = content().requests("Board");

    // Hidden for 9 s of real time, then seen again: no reset.
    ad->transform().SetPosition({0, 0, 200});
    Advance(3.0);
    ASSERT_FALSE(ad->gameObject().activeSelf());
    EXPECT_TRUE(log->Contains(" <KorvelGames> PubScaleAdReset <>Board"));
    EXPECT_EQ(m->adResetRoutines.size(), 1u);
    ad->transform().SetPosition({0, 0, 10});
    Advance(9.0);
    ASSERT_TRUE(ad->gameObject().activeSelf());
    EXPECT_TRUE(m->adResetRoutines.empty());
    EXPECT_FALSE(log->Contains(" <KorvelGames> Resetting Ad <>"));

    // Hidden for good: one reset at 10 s of real time, also while the game is frozen.
    ad->transform().SetPosition({0, 0, 200});
    Advance(3.0);
    ASSERT_FALSE(ad->gameObject().activeSelf());
    Time::Freeze(&m->gameObject());
    Advance(10.5, 0.5);
    Time::ReleaseFreeze(&m->gameObject());
    // Longer than another full time-out with the board still hidden, so a repeated reset would
    // raise the count to 2.
    Advance(12.0);
    EXPECT_EQ(log->Count(LogType::Log, " <KorvelGames> Resetting Ad <>"), 1);
    EXPECT_TRUE(m->adResetRoutines.empty());
    EXPECT_EQ(content().requests("Board"), requests + 1) << "the reset asks for fresh content";
}

TEST_F(AdVisibilityManagerTest, OneImpressionPerViewWithContent) {
    Manager(false);
    AdObject* ad = Placement("Board", AdType::Renderer3D, 10);
    // Waking active makes the ad ask for content; switching it off right after leaves the first
    // view to start at the manager's first check.
    ad->gameObject().SetActive(false);
    // 0.6 s lies between the 0.5 s load and the 1 s start of checking, so the content is ready
    // while the board is still off.
    Advance(0.6);
    ASSERT_TRUE(content().IsContentReady("Board")) << "asked for when it woke";
    EXPECT_EQ(content().impressions("Board"), 0) << "not in view";
    Advance(0.5);
    EXPECT_EQ(content().impressions("Board"), 1);
    Advance(9.0);
    EXPECT_EQ(content().impressions("Board"), 1) << "one per view, however long it lasts";
    ad->transform().SetPosition({0, 0, 200});
    Advance(3.0);
    ad->transform().SetPosition({0, 0, 10});
    Advance(3.0);
    EXPECT_EQ(content().impressions("Board"), 2);

    // No content: no impression, and it asks again when it comes into view.
    sdk::PubScaleSimulation none;
    none.fillRate = 0;
    // Must come before the placement is made, since an ad asks for content as it wakes.
    content().SetSimulation(none);
    AdObject* empty = Placement("Empty", AdType::Renderer3D, 10);
    Advance(6.0);
    EXPECT_TRUE(empty->gameObject().activeSelf());
    EXPECT_EQ(content().impressions("Empty"), 0);
}

TEST_F(AdVisibilityManagerTest, ThePubScaleRootFollowsItsSwitchWheneverEnabled) {
    GameObject* root = GameObject::Create("PubScaleContent");
    root->AddComponent<EnableDisablePubScale>();
    EXPECT_TRUE(root->activeSelf()) << "the switch reads true before the remote values are ready";
    Facade::FirebaseInitialized() = true;
    firebase().ActivateValues({{"EnablePubScale", "false"}});
    // The root is active, so it must go off to be enabled anew. The switch acts inside
    // SetActive(true), and the object is already off when that call returns.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(root->activeSelf()) << "turns itself off when enabled";
    firebase().ActivateValues({{"EnablePubScale", "true"}});
    EXPECT_FALSE(root->activeSelf()) << "stays off until something enables it";
    root->SetActive(true);
    EXPECT_TRUE(root->activeSelf());
}

}  // namespace
