// Procedural shapes: each mesh fills the box the shape says it has, its normals are unit and face
// out, hard edges stay hard, one mesh is made per distinct shape, and a shape that cannot be made
// is refused by name.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ShapeKit.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Builds shapes from a type, a size and a few options, asks ShapeKit for their meshes and checks
// the geometry that comes back. The checks cover extents, normals, hard and rounded edges, the
// sharing of equal meshes and the messages for impossible shapes. The last test goes up a level:
// it puts several shapes together as a model and follows its bounds through a renderer on a moved
// and scaled object.
class ShapeKitTest : public testing_support::EngineTest {};

// The defaults give sharp edges and straight sides: a taper of 1 keeps both ends alike, and 0
// draws one end to a point. Segments and profile keep Shape's own defaults.
Shape Make(ShapeType type, Vector3 size, float round = 0, float taper = 1) {
    Shape s;
    s.type = type;
    s.size = size;
    s.round = round;
    s.taper = taper;
    return s;
}

Shape Vase() {
    Shape s;
    s.type = ShapeType::Lathe;
    // Points are radius and height, from the bottom up. The first and last have radius 0, so the
    // outline closes on the axis; the widest radius, 0.1, makes the vase 0.2 m across and 0.24 m
    // tall.
    s.profile = {{0, 0}, {0.05f, 0}, {0.09f, 0.08f}, {0.1f, 0.14f}, {0.04f, 0.24f}, {0, 0.24f}};
    return s;
}

TEST_F(ShapeKitTest, EachShapeFillsItsBoxWithUnitNormalsFacingOut) {
    struct Case {
        const char* name;
        Shape shape;
        // The point each normal faces away from: the middle, or for a torus the ring's nearest point.
        bool torus = false;
    };
    const Case cases[] = {
        {"sharp box", Make(ShapeType::Box, {2, 0.5f, 1})},
        {"rounded box", Make(ShapeType::Box, {0.45f, 0.9f, 0.3f}, 0.1f)},
        {"fully rounded box", Make(ShapeType::Box, {0.4f, 0.4f, 0.4f}, 0.2f)},
        {"cylinder", Make(ShapeType::Cylinder, {0.3f, 1.2f, 0.3f})},
        {"rounded oval cylinder", Make(ShapeType::Cylinder, {0.6f, 0.2f, 0.4f}, 0.05f)},
        {"lamp shade", Make(ShapeType::Cylinder, {0.35f, 0.3f, 0.35f}, 0, 0.6f)},
        {"cone", Make(ShapeType::Cylinder, {0.2f, 0.4f, 0.2f}, 0, 0)},
        {"ball", Make(ShapeType::Sphere, {0.26f, 0.26f, 0.26f})},
        {"egg", Make(ShapeType::Sphere, {0.2f, 0.3f, 0.2f})},
        {"capsule", Make(ShapeType::Capsule, {0.3f, 1.0f, 0.3f})},
        {"tyre", Make(ShapeType::Torus, {0.64f, 0.23f, 0.64f}), true},
        {"vase", Vase()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Mesh> mesh = ShapeKit::MeshOf(c.shape);
        // A refused shape yields a mesh with no triangles, and the loop over vertices could then
        // pass without having checked anything.
        ASSERT_FALSE(mesh->triangles().empty());
        // ASSERT, because the loop below uses one index for both arrays and would read past the
        // end of a shorter list of normals.
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        const Bounds want = ShapeKit::BoundsOf(c.shape);
        const Bounds got = mesh->bounds();
        // Compares the low corner and then the high one. The 2 mm leave room for round sides built
        // from flat facets, which may not quite reach the true extremes.
        for (const auto& [g, w] : {std::pair{got.min(), want.min()}, std::pair{got.max(), want.max()}}) {
            EXPECT_NEAR(g.x, w.x, 2e-3f);
            EXPECT_NEAR(g.y, w.y, 2e-3f);
            EXPECT_NEAR(g.z, w.z, 2e-3f);
        }
        // Radius of the circle through the middle of a torus's tube. For the tyre: (0.64 - 0.23) /
        // 2 = 0.205, the outer radius of 0.32 less the tube's 0.115. Other shapes don't use it.
        const float ring = (c.shape.size.x - c.shape.size.y) * 0.5f;
        // Counted and checked once after the loop, so a mesh turned inside out gives one failure,
        // not one per vertex.
        int inward = 0;
        for (std::size_t i = 0; i < mesh->vertices().size(); ++i) {
            const Vector3 v = mesh->vertices()[i], n = mesh->normals()[i];
            EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
            // The middle of the box rather than the origin, since a shape needn't be centred
            // there: the vase stands from y = 0 to 0.24.
            Vector3 from = got.center;
            if (c.torus) {
                const Vector3 flat{v.x, 0, v.z};
                // Drops the vertex onto the plane y = 0 and moves it out to the ring. The middle
                // of the box won't do, as normals on the inner side of a tyre point towards it. A
                // vertex on the axis has no direction to normalise, hence the fallback.
                from = flat.magnitude() > 1e-6f ? flat.normalized() * ring : Vector3{};
            }
            // Points on the axis of a lathe (its poles and cap centres) have no outward side.
            if ((v - from).magnitude() > 1e-4f && Vector3::Dot(n, v - from) < -1e-4f) ++inward;
        }
        EXPECT_EQ(inward, 0) << "normals facing into the shape";
    }
}

TEST_F(ShapeKitTest, ACylindersRimIsAHardEdgeAndARoundedBoxHasNone) {
    // Where the side meets the top, the cylinder has two vertices in one place: one facing up,
    // one facing out.
    const auto cyl = ShapeKit::MeshOf(Make(ShapeType::Cylinder, {1, 1, 1}));
    bool up = false, out = false;
    for (std::size_t i = 0; i < cyl->vertices().size(); ++i) {
        const Vector3 v = cyl->vertices()[i];
        // Keeps only vertices at (0.5, 0.5, 0), one spot on the rim of a cylinder of radius 0.5
        // and height 1.
        if (std::fabs(v.x - 0.5f) > 1e-4f || std::fabs(v.y - 0.5f) > 1e-4f || std::fabs(v.z) > 1e-4f) continue;
        // 0.999 allows about 2.6 degrees. One smoothed normal shared by side and top would lean 45
        // degrees, score 0.707 on both tests and fail them.
        up = up || Vector3::Dot(cyl->normals()[i], Vector3::up()) > 0.999f;
        out = out || Vector3::Dot(cyl->normals()[i], Vector3::right()) > 0.999f;
    }
    EXPECT_TRUE(up && out);
    // A rounded box's corner normal leans out along the diagonal.
    const auto box = ShapeKit::MeshOf(Make(ShapeType::Box, {1, 1, 1}, 0.2f));
    const Vector3 corner = Vector3{1, 1, 1}.normalized();
    bool diagonal = false;
    // The normal of a flat face scores only 0.577 against the diagonal, so a match must come from
    // the rounding.
    for (const Vector3& n : box->normals()) diagonal = diagonal || Vector3::Dot(n, corner) > 0.999f;
    EXPECT_TRUE(diagonal);
}

TEST_F(ShapeKitTest, OneMeshIsMadePerDistinctShape) {
    const Shape seat = Make(ShapeType::Box, {0.4512f, 0.05f, 0.45f}, 0.015f);
    Shape same = seat;
    // 0.4512 m is 4512 tenths of a millimetre; the addition makes it 4512.3, still nearest to the
    // same whole number.
    same.size.x += 0.00003f;  // within a tenth of a millimetre
    Shape wider = seat;
    wider.size.x += 0.01f;
    // Holding this pointer keeps the mesh alive, so an equal address below means the same mesh and
    // not a new one in reused memory.
    const auto a = ShapeKit::MeshOf(seat);
    EXPECT_EQ(ShapeKit::MeshOf(seat), a);
    EXPECT_EQ(ShapeKit::MeshOf(same), a);
    EXPECT_NE(ShapeKit::MeshOf(wider), a);
    Shape finer = seat;
    // The outer size is unchanged, yet the number of segments alone makes it a distinct shape.
    finer.segments = 8;
    EXPECT_NE(ShapeKit::MeshOf(finer), a);
}

TEST_F(ShapeKitTest, AShapeThatCannotBeMadeIsRefusedByName) {
    Shape flat = Make(ShapeType::Box, {1, 0, 1});
    // The limit is half the smallest side: 0.2 / 2 = 0.1, which a round of 0.15 exceeds.
    Shape tooRound = Make(ShapeType::Box, {1, 0.2f, 1}, 0.15f);
    // The tube is 0.4 m thick and the whole ring only 0.3 m across, so there is no room for it.
    Shape fatTyre = Make(ShapeType::Torus, {0.3f, 0.4f, 0.3f});
    Shape taper = Make(ShapeType::Cylinder, {1, 1, 1}, 0, 5);
    Shape segments = Make(ShapeType::Sphere, {1, 1, 1});
    segments.segments = 2;
    Shape point;
    point.type = ShapeType::Lathe;
    point.profile = {{0.1f, 0}};
    Shape negative;
    negative.type = ShapeType::Lathe;
    negative.profile = {{-0.1f, 0}, {0.1f, 1}};
    const std::pair<Shape, const char*> cases[] = {
        {flat, "has a side of 0"},
        {tooRound, "round edge of 0.15 m, more than half its smallest side (0.1 m)"},
        {fatTyre, "not thinner than the ring"},
        {taper, "taper of 5"},
        {segments, "has 2 segments"},
        {point, "profile of 1 points"},
        {negative, "radius below 0"},
    };
    for (const auto& [shape, problem] : cases) {
        SCOPED_TRACE(problem);
        EXPECT_NE(ShapeProblem(shape).find(problem), std::string::npos) << ShapeProblem(shape);
        // Has to come before MeshOf, the call that logs the error.
        ExpectLog(LogType::Error, problem);
        // A refusal still returns a mesh, an empty one, so the result can be used without a null
        // check.
        EXPECT_TRUE(ShapeKit::MeshOf(shape)->triangles().empty());
    }
}

TEST_F(ShapeKitTest, AModelsBoxHoldsItsTurnedPartsAndItsRendererCarriesIt) {
    ModelPart top{"Top", Make(ShapeType::Box, {2, 0.1f, 1}), {0, 0.75f, 0}, {}, Color::white()};
    ModelPart leg{"Leg", Make(ShapeType::Cylinder, {0.1f, 0.7f, 0.1f}), {0.9f, 0.35f, 0}, {}, Color::white()};
    // A board standing on its end: 1 m tall once turned.
    ModelPart board{"Board",
                    Make(ShapeType::Box, {0.05f, 0.02f, 1}),
                    {-1.2f, 0.5f, 0},
                    Quaternion::Euler(90, 0, 0),
                    Color::white()};
    // The top gives the largest x (1.0) and z (0.5), the leg reaches down to y = 0, and the board
    // gives the smallest x (-1.2 - 0.025) and the full height. Without its turn the board would be
    // 0.02 m high and the model would end at the top's 0.8.
    auto model = std::make_shared<const Model>("Table", std::vector<ModelPart>{top, leg, board});
    EXPECT_NEAR(model->bounds().min().x, -1.225f, 1e-4f);
    EXPECT_NEAR(model->bounds().max().x, 1.0f, 1e-4f);
    EXPECT_NEAR(model->bounds().min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(model->bounds().max().y, 1.0f, 1e-4f);
    EXPECT_NEAR(model->bounds().max().z, 0.5f, 1e-4f);

    GameObject* go = GameObject::Create("Table");
    go->transform().SetPosition({10, 0, 0});
    go->transform().SetLocalScale({2, 1, 1});
    auto* r = go->AddComponent<ModelRenderer>();
    // Without a model the renderer's box has no size.
    EXPECT_EQ(r->bounds().size(), Vector3{});
    r->SetModel(model);
    // World bounds take in scale and position: -1.225 doubled is -2.45, and 10 is added. The other
    // end is 10 + 2 * 1.0 = 12.
    EXPECT_NEAR(r->bounds().min().x, 10 - 2.45f, 1e-3f);
    EXPECT_NEAR(r->bounds().max().x, 12.0f, 1e-3f);
    // Parts keep the order they were given in, so index 1 is the leg, and its mesh is the shared
    // one for that shape, not a copy.
    EXPECT_EQ(model->PartMesh(1), ShapeKit::MeshOf(leg.shape));
}

}  // namespace
