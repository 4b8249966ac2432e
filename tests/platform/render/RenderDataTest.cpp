// Materials, line renderers, particle effects and primitives as data.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class RenderDataTest : public testing_support::EngineTest {};

TEST_F(RenderDataTest, InstanceMaterialIsMadeOnFirstAccessAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Shield");
    shared->SetColor(Color::red());
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Both renderers start from the same material object, so a write that leaked through one would
    // show on the other.
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // The first call copies the shared material, adds " (Instance)" to its name and puts the copy
    // in the renderer's own slot. From then on ra->sharedMaterial() returns the copy too, while rb
    // keeps the original.
    Material& own = ra->material();
    EXPECT_EQ(own.name(), "Shield (Instance)");
    EXPECT_EQ(own.color(), Color::red());
    // Addresses are compared, since a second copy would have equal contents and go unnoticed.
    EXPECT_EQ(&ra->material(), &own);  // made once
    own.SetMainTextureOffset({-0.25f, 0});
    own.SetMainTexture("broken_screen");
    EXPECT_EQ(shared->mainTexture(), "");
    EXPECT_EQ(rb->sharedMaterial(), shared);
    EXPECT_EQ(ra->sharedMaterial().get(), &own);

    // Named properties, by name or by id.
    const int hitPos = Shader::PropertyToID("_HitPosition");
    // A name maps to the same id on every call, which is what allows callers to keep ids.
    EXPECT_EQ(Shader::PropertyToID("_HitPosition"), hitPos);
    // Values are written by id and read by name, and the other way round, to show that both reach
    // the same slot.
    shared->SetVector(hitPos, {1, 2, 3, 0});
    shared->SetFloat("_HitTime", 500);
    EXPECT_EQ(shared->GetVector("_HitPosition"), (Vector4{1, 2, 3, 0}));
    EXPECT_FLOAT_EQ(shared->GetFloat(Shader::PropertyToID("_HitTime")), 500);
    // An unset float reads as 0, so HasProperty is the way to tell it from a stored 0.
    EXPECT_FLOAT_EQ(shared->GetFloat("_Unset"), 0);
    EXPECT_TRUE(shared->HasProperty("_HitTime"));
    EXPECT_FALSE(shared->HasProperty("_Unset"));
    shared->SetColor("_Tint", Color::green());
    EXPECT_EQ(shared->GetColor("_Tint"), Color::green());
}

TEST_F(RenderDataTest, LineRendererKeepsPointsAndRefusesBadIndices) {
    // With a count of 3 the valid indices are 0 to 2, so index 3 is the first one refused.
    ExpectLog(LogType::Error, "position 3 is outside");
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(2, {4, 0, 2});
    EXPECT_EQ(line->GetPosition(2), (Vector3{4, 0, 2}));
    // Points that were never set start at the origin.
    EXPECT_EQ(line->GetPosition(1), Vector3{});
    line->SetPosition(3, {1, 1, 1});
    EXPECT_EQ(log->Count(LogType::Error, "position 3"), 1);
    // Taken after the refused write: the points (0,0,0), (0,0,0) and (4,0,2) span 4 along x.
    Bounds b = line->bounds();
    EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);
    line->SetEnabled(false);
    EXPECT_FALSE(line->enabled());
    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
}

TEST_F(RenderDataTest, ParticleEffectPlaysStopsAndEndsAfterItsDurationOnGameTime) {
    GameObject* fx = GameObject::Create("Lightning");
    auto* ps = fx->AddComponent<ParticleSystem>();
    auto* child = GameObject::Create("Sparks");
    // The child is attached before Play, because Play and Stop on the parent also reach the
    // particle systems below it.
    child->transform().SetParent(&fx->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    // The child loops while the parent does not, so the parent can run out on its own and leave
    // the child playing.
    sparks->main.loop = true;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    Time::SetTimeScale(0);
    Advance(5);
    EXPECT_TRUE(ps->isPlaying());  // game time stands still
    Time::SetTimeScale(1);
    // Slightly more than the duration of 1 s. The 5 s that passed at time scale 0 must not count
    // towards it.
    Advance(1.1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    // The parent has already ended by now, yet Stop must still pass on to the child.
    ps->Stop();
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(RenderDataTest, PrimitivesCarryMeshRendererAndTheMatchingCollider) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, "Cube", {1, 1, 1}},       {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
        {PrimitiveType::Capsule, "Capsule", {1, 2, 1}}, {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
        {PrimitiveType::Plane, "Plane", {10, 0, 10}},   {PrimitiveType::Quad, "Quad", {1, 1, 0}},
    };
    // Each shape gets its own spot 20 units further on; the widest, the plane, reaches only 5
    // units either side of its centre.
    float x = 0;
    for (const Case& c : cases) {
        GameObject* go = CreatePrimitive(c.type);
        go->transform().SetPosition({x, 0, 0});
        EXPECT_EQ(go->name(), c.name);
        // ASSERT ends the test here when the component is missing, before the next line would
        // dereference null.
        ASSERT_NE(go->GetComponent<MeshFilter>(), nullptr);
        Vector3 size = go->GetComponent<MeshFilter>()->sharedMesh()->bounds().size();
        EXPECT_NEAR((size - c.size).magnitude(), 0.0f, 1e-4f) << c.name;
        ASSERT_NE(go->GetComponent<Collider>(), nullptr) << c.name;
        // The collider is measured apart from the mesh, as the two could differ in size while each
        // looks plausible alone.
        Bounds cb = go->GetComponent<Collider>()->bounds();
        EXPECT_NEAR((cb.size() - c.size).magnitude(), 0.0f, 1e-3f) << c.name;
        // Each one can be hit from above (the quad stands upright, so from the front).
        RaycastHit hit;
        bool upright = c.type == PrimitiveType::Quad;
        // Either start is 5 units from the object's centre, so the reach of 10 covers it. The x
        // follows the object.
        Vector3 from = upright ? Vector3{x, 0, -5} : Vector3{x, 5, 0};
        Vector3 dir = upright ? Vector3{0, 0, 1} : Vector3{0, -1, 0};
        ASSERT_TRUE(Physics::Raycast(from, dir, hit, 10)) << c.name;
        EXPECT_EQ(hit.collider->gameObject().name(), c.name);
        // Removes the object at once, with no frame step in between, so it is gone before the next
        // shape is made.
        DestroyImmediate(go);
        x += 20;
    }
    // The loop asks for the base Collider; this checks that a capsule gets the specific type.
    EXPECT_NE(CreatePrimitive(PrimitiveType::Capsule)->GetComponent<CapsuleCollider>(), nullptr);
}

}  // namespace
