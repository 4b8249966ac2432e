// The models file: the repository's own reads, holds every model the house, the garage and the
// scenes name, and each piece of furniture's model has its collider's proportions; a malformed
// copy is refused whole with the entry and the fault named; the house draws its furniture, props
// and cars as those models, each room under a ceiling lit by its own lamp, and a headless run
// makes no mesh of any of them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ShapeKit.h"
#include "scenes/GameScenes.h"
#include "scenes/HouseFile.h"
#include "scenes/ModelFile.h"
#include "scenes/PlaySceneParts.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using engine::Vector3;

namespace {

// Feeds model and house text to scenes::ParseModels and scenes::ParseHouse, then checks what the
// loaded house draws. The parser tests take either a file of the content folder, read by
// SourceFile, or a short document written in the test, and look at the library or the error text
// that comes back. HouseLooksTest goes the other way round: its constructor sets the build list
// and the remote values, the test loads "GamePlay", and renderers, colliders and lights are looked
// up by object name.
std::string SourceFile(const std::string& name) {
    std::ifstream in(std::string(MISCHIEF_SOURCE_DIR) + "/content/" + name);
    std::stringstream ss;
    // Copies the whole file in one go. A file that cannot be opened adds nothing, so the result is
    // an empty string and a wrong path shows up only in what the parser makes of it.
    ss << in.rdbuf();
    return ss.str();
}

class ModelFileTest : public testing_support::EngineTest {};

TEST_F(ModelFileTest, TheRepositorysModelsHoldWhatTheHouseAndTheGarageName) {
    std::string error;
    const auto lib = scenes::ParseModels(SourceFile("models.json"), error);
    ASSERT_TRUE(lib) << error;
    const auto house = scenes::ParseHouse(SourceFile("house.json"), error);
    ASSERT_TRUE(house) << error;
    for (const auto& s : house->solids) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.model.empty()) << "furniture drawn as a plain box";
        const auto m = lib->Find(s.model);
        ASSERT_TRUE(m) << s.model;
        // Stretched onto its collider, a model made at another size would be squashed.
        const Vector3 size = m->bounds().size();
        // The ratio makes the tolerance relative: a 2 m wide solid accepts a model from 1.9 to 2.1
        // m, a 0.2 m one only from 0.19 to 0.21 m.
        EXPECT_NEAR(size.x / s.size.x, 1, 0.05f);
        EXPECT_NEAR(size.y / s.size.y, 1, 0.05f);
        EXPECT_NEAR(size.z / s.size.z, 1, 0.05f);
    }
    for (const auto& o : house->objects) {
        // Only pickables have to fit the pick-up box; the other kinds are left unchecked here.
        if (o.kind != "pickable") continue;
        SCOPED_TRACE(o.name);
        const auto m = lib->Find(o.model);
        ASSERT_TRUE(m) << "'" << o.model << "'";
        // It stands in its 0.3-m pick-up box.
        EXPECT_LE(m->bounds().size().x, 0.32f);
        // Height gets no allowance, while width and depth may go 2 cm over the box.
        EXPECT_LE(m->bounds().size().y, 0.3f);
        EXPECT_LE(m->bounds().size().z, 0.32f);
    }
    // The names come from the garage's own list, so a vehicle added there is checked here without
    // a change to this test.
    for (const std::string& name : scenes::GarageVehicles()) EXPECT_TRUE(lib->Find(name)) << name;
    for (const char* name : {"Television", "CeilingLamp", "Parcel", "Cat", "OldMan", "Character", "Door"})
        EXPECT_TRUE(lib->Find(name)) << name;
}

TEST_F(ModelFileTest, AModelUsesTheModelsAboveItPlacedAsOne) {
    std::string error;
    // Wheel has to stand before Cart, since a part may only name a model above its own. The colour
    // is set on Wheel itself and not on its tyre, which lets the test see it passed down.
    const auto lib = scenes::ParseModels(R"({"models": [
        {"name": "Wheel", "colour": [0.1, 0.1, 0.1], "parts": [
            {"name": "Tyre", "shape": "torus", "size": [0.6, 0.2, 0.6], "rotation": [0, 0, 90]}]},
        {"name": "Cart", "parts": [
            {"shape": "box", "size": [1, 0.4, 2], "position": [0, 0.5, 0], "round": 0.05, "colour": [1, 0, 0]},
            {"name": "Front", "model": "Wheel", "position": [0.5, 0.3, 0.8]},
            {"model": "Wheel", "position": [-0.5, 0.3, -0.8], "rotation": [0, 180, 0]}]}]})",
                                         error);
    ASSERT_TRUE(lib) << error;
    const auto cart = lib->Find("Cart");
    ASSERT_TRUE(cart);
    // A used model is flattened into its user's part list: one box of the cart's own and one tyre
    // from each of two wheels make 3. The reads by index below rely on this count.
    ASSERT_EQ(cart->parts().size(), 3u);
    EXPECT_EQ(cart->parts()[0].colour, (engine::Color{1, 0, 0, 1}));
    // The name of the using part goes in front of the used part's name, joined by a dot, so parts
    // of the same wheel used twice can be told apart.
    EXPECT_EQ(cart->parts()[1].name, "Front.Tyre");
    // The colour comes from Wheel, as neither the tyre nor the cart part sets one; alpha is 1 when
    // the file gives none.
    EXPECT_EQ(cart->parts()[1].colour, (engine::Color{0.1f, 0.1f, 0.1f, 1}));
    // The tyre has no position of its own, so it lands exactly where the wheel was placed.
    EXPECT_NEAR(cart->parts()[2].position.x, -0.5f, 1e-5f);
    // The tyre turned by the wheel's turn as well as its own: its axis still along x.
    const Vector3 axis = cart->parts()[2].rotation * Vector3::up();
    // The tyre's quarter turn about z lays its axis along x, and the wheel's half turn about y
    // then reverses it, so either sign is accepted.
    EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-4f);
    // Standing upright the tyre is 0.6 m high around y = 0.3, so it touches 0, while the box ends
    // at 0.5 - 0.2 = 0.3. Bounds that ignored the turn would put the tyre's lowest point at 0.2.
    EXPECT_NEAR(cart->bounds().min().y, 0.0f, 1e-4f);
}

TEST_F(ModelFileTest, AMalformedFileIsRefusedNamingTheEntryAndTheFault) {
    // Valid by itself, so in the case that lists it twice the repeated name is the only fault.
    const std::string good = R"({"name": "M", "parts": [{"shape": "box", "size": [1, 1, 1]}]})";
    // Each pair is the "models" array and a piece of the error it must cause. Most pieces hold the
    // path of the entry, counted from 0, and the model's name; changing the wording in the parser
    // means changing it here too.
    const std::pair<std::string, std::string> cases[] = {
        {R"([{"name": "Sofa", "parts": [{"shape": "box", "size": [1, 1, 1], "colur": [1, 0, 0]}]}])",
         "unknown key 'colur' in 'models[0].parts[0]' of \"Sofa\""},
        {R"([{"name": "Sofa", "parts": [{"shape": "cube", "size": [1, 1, 1]}]}])",
         "'models[0].parts[0].shape' of \"Sofa\""},
        {R"([{"name": "Sofa", "parts": [{"shape": "box", "size": [1, 0.1, 1], "round": 0.2}]}])",
         "'models[0].parts[0]' of \"Sofa\" has a round edge of 0.2 m"},
        {R"([{"name": "Sofa", "parts": [{"shape": "box"}]}])", "missing key 'size' in 'models[0].parts[0]'"},
        {R"([{"name": "Car", "parts": [{"model": "Wheel"}]}])",
         "'models[0].parts[0].model' of \"Car\" names no model above it: \"Wheel\""},
        {"[" + good + "," + good + "]", "'models[1]' of \"M\" is a second model named \"M\""},
        {R"([{"name": "Sofa", "parts": []}])", "'models[0].parts' of \"Sofa\" is empty"},
        {R"([{"name": "Vase", "parts": [{"shape": "lathe", "profile": [[0.1, 0]]}]}])", "profile of 1 points"},
        {R"([{"name": "Glass", "parts": [{"shape": "sphere", "size": [1, 1, 1], "alpha": 2}]}])",
         "'models[0].parts[0].alpha' of \"Glass\" takes a number from 0 to 1, not 2"},
    };
    for (const auto& [models, message] : cases) {
        SCOPED_TRACE(message);
        std::string error;
        EXPECT_FALSE(scenes::ParseModels(R"({"format": 1, "models": )" + models + "}", error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::string many = R"({"models": [{"name": "Big", "parts": [)";
    // The comma goes before every part but the first. Indexes 0 to 64 make 65 parts, one over the
    // limit of 64.
    for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + R"({"shape": "sphere", "size": [1, 1, 1]})";
    std::string error;
    EXPECT_FALSE(scenes::ParseModels(many + "]}]}", error));
    EXPECT_NE(error.find("more than 64 parts"), std::string::npos) << error;
}

class HouseLooksTest : public testing_support::EngineTest {
protected:
    // Runs before each test body, so the build list and the remote values are in place when the
    // scene loads. The member remoteValues is already constructed at this point.
    HouseLooksTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(HouseLooksTest, TheHouseIsDrawnAsItsModelsLitRoomByRoomWithoutMakingAMesh) {
    // Taken before the scene loads, because only the growth counts: the cache may hold meshes from
    // earlier work in the same process.
    const std::size_t meshesBefore = engine::ShapeKit::CachedMeshes();
    engine::SceneManager::LoadScene("GamePlay");
    Advance(2);
    // Furniture: its model, inside its collider.
    for (const char* name : {"Sofa", "Bed", "KitchenTable", "KitchenChairSouthEast", "Bookshelf"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_TRUE(go);
        auto* r = go->GetComponentInChildren<engine::ModelRenderer>();
        ASSERT_TRUE(r && r->model());
        // The model is drawn by a child while the collider sits on the named object itself, hence
        // the two different lookups.
        const engine::Bounds drawn = r->bounds(), solid = go->GetComponent<engine::BoxCollider>()->bounds();
        // The second pair is swapped on purpose: drawn.min >= solid.min and solid.max >= drawn.max
        // are both "first not below second", so one set of checks covers both ends, with 1 cm of
        // slack.
        for (const auto& [d, s] : {std::pair{drawn.min(), solid.min()}, std::pair{solid.max(), drawn.max()}}) {
            EXPECT_GE(d.x, s.x - 0.01f);
            EXPECT_GE(d.y, s.y - 0.01f);
            EXPECT_GE(d.z, s.z - 0.01f);
        }
    }
    // A round ball, a car with its garage model, the mission's parcel waits for its mission.
    auto* ball = engine::GameObject::Find("Ball")->GetComponentInChildren<engine::ModelRenderer>();
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->model()->name(), "Ball");
    EXPECT_EQ(ball->model()->parts().front().shape.type, engine::ShapeType::Sphere);
    auto* car = engine::GameObject::Find("RedCar")->GetComponentInChildren<engine::ModelRenderer>();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->model()->name(), scenes::GarageVehicles()[0]);
    // Each room under a ceiling has its light, kept to that room.
    for (const char* room : {"LivingRoom", "Hall", "Kitchen", "Bedroom"}) {
        SCOPED_TRACE(room);
        engine::GameObject* go = engine::GameObject::Find(std::string(room) + "_Light");
        ASSERT_TRUE(go);
        auto* light = go->GetComponent<engine::Light>();
        // The area means something only when hasArea() holds, so this stops the test before the
        // area is read.
        ASSERT_TRUE(light && light->hasArea());
        EXPECT_TRUE(light->area.Contains(go->transform().position()));
        EXPECT_GT(light->range, 4.0f);
    }
    EXPECT_FALSE(engine::GameObject::Find("Yard_Light")) << "the yard is lit by the sun";
    EXPECT_EQ(engine::ShapeKit::CachedMeshes(), meshesBefore) << "a headless run made meshes it never draws";
}

}  // namespace
