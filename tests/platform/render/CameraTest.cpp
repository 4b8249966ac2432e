// Camera rays and projection, the frustum test and the main-camera look-up.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/GeometryUtility.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::EngineTest {
protected:
    // The tag is set before the Camera is added, so the component never exists under another tag.
    // The default is the tag that Camera::main() looks for.
    Camera* MakeCamera(const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("Untagged");
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    (void)other;
    // The untagged camera was made first and is passed over; of the two tagged ones the earlier
    // wins.
    EXPECT_EQ(Camera::main(), a);
    // Switching off the component and deactivating its object are separate ways to drop out, so
    // each is tried on its own camera.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The answer follows tags, activation and destruction as they change, not as they were when
// the cameras were made.
TEST_F(CameraTest, MainFollowsTagsAndDestruction) {
    Camera* a = MakeCamera("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    a->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    Destroy(&a->gameObject());
    // Destroy takes effect at the end of the frame, so the look-up is checked after a step.
    Step();
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* holder = GameObject::Create("Rig");
    // Deactivated before the camera is added: the camera starts out on an inactive object and has
    // to be found once that object is activated.
    holder->SetActive(false);
    holder->SetTag("MainCamera");
    Camera* b = holder->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    holder->SetActive(true);
    EXPECT_EQ(Camera::main(), b);
}

TEST_F(CameraTest, ScreenCentreRayLooksStraightAheadAndHitsWhatIsInFront) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({0, 1, -5});
    CreatePrimitive(PrimitiveType::Cube, "Box")->transform().SetPosition({0, 1, 0});
    // Screen points are in pixels, so half the width and half the height is the centre at whatever
    // resolution is set.
    Ray r = cam->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
    EXPECT_NEAR(r.direction.z, 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera, hence -5 plus the near distance.
    EXPECT_NEAR(r.origin.z, -5.0f + cam->nearClipPlane(), 1e-5f);
    RaycastHit hit;
    // The unit cube's front face is at z = -0.5, about 4.5 units from the camera and well within
    // the reach of 10.
    ASSERT_TRUE(Physics::Raycast(r, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Box");
}

TEST_F(CameraTest, ProjectionRoundTripsAndEdgesMatchTheFieldOfView) {
    // Announced up front for the SetResolution(0, 5) call at the end of the test.
    ExpectLog(LogType::Error, "Screen.SetResolution");
    Screen::SetResolution(1920, 1080);
    Camera* cam = MakeCamera();
    cam->SetFieldOfView(90);
    cam->transform().SetPosition({1, 2, 3});
    cam->transform().SetRotation(Quaternion::Euler(10, 30, 0));
    EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-5f);
    const Vector3 world{2, 2.5f, 9};
    Vector3 v = cam->WorldToViewportPoint(world);
    // The viewport point's z carries the depth; without it the way back to a single world point
    // would be undefined.
    Vector3 back = cam->ViewportToWorldPoint(v);
    EXPECT_NEAR((back - world).magnitude(), 0.0f, 1e-3f);
    Vector3 s = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(s.x, v.x * 1920, 1e-2f);
    EXPECT_NEAR(s.z, v.z, 1e-5f);
    // With 90 degrees vertically, the top edge at distance d is d above the axis.
    cam->transform().SetRotation({});
    // 4 up and 4 forward is 45 degrees, half of the 90 degree field, so y lands on the edge at 1.
    // The z of 4 is the depth along the view axis, not the straight distance of about 5.66.
    Vector3 top = cam->WorldToViewportPoint(cam->transform().position() + Vector3{0, 4, 4});
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    EXPECT_NEAR(top.x, 0.5f, 1e-5f);
    EXPECT_NEAR(top.z, 4.0f, 1e-5f);
    Ray corner = cam->ViewportPointToRay({1, 1, 0});
    // At depth 1 the half height is tan(45) = 1 and the half width is the aspect, which gives the
    // unnormalized corner direction (aspect, 1, 1).
    Vector3 expected = Vector3{cam->aspect(), 1, 1}.normalized();
    EXPECT_NEAR((corner.direction - expected).magnitude(), 0.0f, 1e-4f);
    // One bad dimension refuses the whole call: an error is logged and the width stays at 1920.
    Screen::SetResolution(0, 5);
    EXPECT_EQ(log->Count(LogType::Error, "Screen.SetResolution"), 1);
    EXPECT_EQ(Screen::width(), 1920);
}

TEST_F(CameraTest, FrustumTellsABoxInViewFromOneBehindAndOneOffToTheSide) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({0, 0, 0});
    // Fixes the far distance for the box at z = 150, whose near side at 149.5 is then clearly
    // beyond it. The near plane keeps its default, which must lie past 0.15 for the small box
    // spanning z 0.05 to 0.15 to count as outside.
    cam->SetFarClipPlane(100);
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    struct Case {
        Vector3 centre;
        Vector3 size;
        bool visible;
        const char* what;
    } cases[] = {
        {{0, 0, 10}, {1, 1, 1}, true, "ahead"},
        {{0, 0, -10}, {1, 1, 1}, false, "behind"},
        {{40, 0, 10}, {1, 1, 1}, false, "far off to the right"},
        {{8, 0, 10}, {4, 1, 1}, true, "crossing the right edge"},
        {{0, 0, 150}, {1, 1, 1}, false, "past the far plane"},
        {{0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false, "before the near plane"},
        {{0, 0, 0}, {2, 2, 2}, true, "around the camera"},
    };
    // The box around the camera reaches both behind and in front of it; it has to pass because a
    // box is rejected when it lies wholly outside a plane, not when it is partly outside.
    for (const Case& c : cases)
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.centre, c.size)), c.visible) << c.what;

    // Turned around, ahead and behind swap.
    cam->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    // The planes are a snapshot of the camera's pose, so they must be calculated again after the
    // turn.
    planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 10}, {1, 1, 1})));
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, -10}, {1, 1, 1})));
}

TEST_F(CameraTest, RendererWorldBoundsFollowTheTransform) {
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->transform().SetPosition({3, 0, 0});
    cube->transform().SetLocalScale({2, 4, 2});
    // The mesh is a unit cube, so the scale (2, 4, 2) is also its world size.
    Bounds b = cube->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.size().y, 4.0f, 1e-5f);
    cube->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    // Fetched again because b is a copy from before the rotation.
    b = cube->GetComponent<MeshRenderer>()->bounds();
    // The bounds stay aligned to the world axes, so a 2 x 2 footprint turned by 45 degrees needs
    // its diagonal, 2 * sqrt(2) or about 2.83, as width.
    EXPECT_NEAR(b.size().x, 2.0f * std::sqrt(2.0f), 1e-4f);
}

}  // namespace
