/*
 * Assembles the play scene from plain objects: the room, the cars, the mission templates and their
 * handler, and a whole bare-room scene. Visible shapes get their mesh and material from AddLook,
 * and solid ones pass through StaticBox, which adds the collider and the navigation box. Missions
 * travel as MissionSetup values: MissionsFor picks and times them, MissionPrefab wraps each in a
 * function that builds the object on demand, and MakeMissionHandler hands those functions to the
 * handler. The play screen has to exist before the player, the characters or the handler, because
 * these are bound to its widgets. BuildBareRoomScene shows that order.
 */
#include "scenes/PlaySceneParts.h"

#include <algorithm>
#include <memory>

#include "game_flow/PlayerPrefsHolder.h"
#include "gameplay/AimReticle.h"
#include "gameplay/CarData.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/MissionMarkers.h"
#include "gameplay/MissionOfferTime.h"
#include "gameplay/Pickables.h"
#include "gameplay/PlayFeedback.h"
#include "platform/character/CharacterInput.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render//Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "scenes/ModelFile.h"
#include "scenes/SceneRigs.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

engine::MeshRenderer* AddLook(GameObject* go, const Vector3& size, engine::PrimitiveType shape) {
    // Built on the first call and shared by all looks. The numeric value of `shape` is the index,
    // so this order must match the enum: sphere 0, capsule 1, cylinder 2, cube 3. A new primitive
    // needs its entry here at the same place.
    static const std::shared_ptr<engine::Mesh> meshes[] = {
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Sphere),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder),
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube)};
    go->transform().SetLocalScale(size);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(meshes[static_cast<int>(shape)]);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // A new material per call lets a caller set the colour through sharedMaterial() without
    // tinting other objects that share the mesh.
    r->SetSharedMaterial(std::make_shared<engine::Material>());
    return r;
}

GameObject* StaticBox(const std::string& name, const Vector3& centre, const Vector3& size,
                      const engine::Color& colour) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(centre);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    // The navigation box takes the same size as the collider, so the walkable area and the solid
    // shape agree; change both together.
    go->AddComponent<engine::NavMeshSource>()->SetBox({}, size);
    // The look is a child so its scale leaves the collider alone.
    AddLook(Child(go, "Look"), size)->sharedMaterial()->SetColor(colour);
    return go;
}

GameObject* MakeRoom(const Vector3& size) {
    GameObject* room = GameObject::Create("Room");
    const float t = 0.2f;  // wall thickness, metres
    // Walls keep StaticBox's default colour; the floor is built apart because it has its own. The
    // room object stays at the origin, so a part's centre can be given in room coordinates before
    // it is parented.
    auto part = [&](const std::string& name, const Vector3& centre, const Vector3& extent) {
        StaticBox(name, centre, extent)->transform().SetParent(&room->transform());
    };
    // Sunk by half its thickness, so its top face lies at y = 0, the height the rest of the scene
    // is placed from. It reaches under the walls: a 12 m room gets a 12.4 m floor.
    StaticBox("Floor", {0, -t * 0.5f, 0}, {size.x + 2 * t, t, size.z + 2 * t}, {0.45f, 0.33f, 0.22f, 1})
        ->transform()
        .SetParent(&room->transform());
    // Each wall is pushed out by half its thickness so the inner size stays exact: with size.z =
    // 12 the centre is at z = 6.1 and the inner face at 6.0. North and south are longer by two
    // thicknesses and fill the corners.
    part("WallNorth", {0, size.y * 0.5f, size.z * 0.5f + t * 0.5f}, {size.x + 2 * t, size.y, t});
    part("WallSouth", {0, size.y * 0.5f, -size.z * 0.5f - t * 0.5f}, {size.x + 2 * t, size.y, t});
    // East and west are only size.z long, so they fit between the other two walls without
    // overlapping them at the corners.
    part("WallEast", {size.x * 0.5f + t * 0.5f, size.y * 0.5f, 0}, {t, size.y, size.z});
    part("WallWest", {-size.x * 0.5f - t * 0.5f, size.y * 0.5f, 0}, {t, size.y, size.z});
    // The north and west walls can be climbed; the east wall has a window, which only gets the reach.
    const int climbable = engine::LayerMask::NameToLayer("Climbable");
    // Found by the names given above, so renaming a wall means changing it here too. The layer
    // goes on the part itself, which holds the collider, not on its "Look" child.
    room->transform().Find("WallNorth")->gameObject().SetLayer(climbable);
    room->transform().Find("WallWest")->gameObject().SetLayer(climbable);
    // The pane stands slightly proud of the wall, so a ray from inside meets it first: in a 12 m
    // wide room it spans x = 5.97 to 6.01, while the wall's inner face is at 6.0. With 3 m walls
    // it runs from 1.15 to 2.15 m high.
    GameObject* window =
        StaticBox("Window", {size.x * 0.5f - 0.01f, size.y * 0.55f, 0}, {0.04f, 1.0f, 1.4f}, {0.55f, 0.8f, 0.95f, 1});
    window->SetLayer(engine::LayerMask::NameToLayer("Window"));
    window->transform().SetParent(&room->transform());
    return room;
}

GameObject* MakeCar(const std::string& name, const Vector3& position, float yaw, engine::CharacterInput* input,
                    std::shared_ptr<const engine::Model> model) {
    GameObject* car = GameObject::Create(name);
    car->transform().SetPositionAndRotation(position, engine::Quaternion::Euler(0, yaw, 0));
    const Vector3 body{1.8f, 1.4f, 4.2f};  // metres
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->SetSize(body);
    // Raised by half its height, so the car's origin is at the bottom of its body and `position`
    // is a point on the ground. The look is raised by the same amount.
    box->SetCenter({0, body.y * 0.5f, 0});
    car->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
    car->AddComponent<engine::CarController>()->input = input;
    if (model)
        AddModelLook(Child(car, "Look", {0, body.y * 0.5f, 0}), std::move(model), body, ModelFit::Contain);
    else
        AddLook(Child(car, "Look", {0, body.y * 0.5f, 0}), body)->sharedMaterial()->SetColor({0.2f, 0.35f, 0.8f, 1});
    GameObject* zone = Child(car, "EnterZone", {0, 0.9f, 0});
    zone->SetTag("Car");
    zone->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
    auto* trigger = zone->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    // A box of 4.2 x 1.8 x 5.8 m centred 0.9 m up: it starts at the ground and reaches 1.2 m past
    // each side of the body and 0.8 m past each end.
    trigger->SetSize({body.x + 2.4f, 1.8f, body.z + 1.6f});
    auto* data = car->AddComponent<CarData>();
    GameObject* driver = Child(car, "Driver", {-0.4f, 0.9f, 0.2f});
    AddLook(Child(driver, "Look"), {0.4f, 0.8f, 0.4f})->sharedMaterial()->SetColor({0.95f, 0.55f, 0.2f, 1});
    // Hidden from the start; CarData gets the figure on the next line so that it can be shown
    // later.
    driver->SetActive(false);
    data->driverCharacter = driver;
    // Exits half a metre up, so the ray along the car's side clears the floor; the player drops
    // onto it.
    data->leftExit = Child(car, "LeftExit", {-(body.x * 0.5f + 0.9f), 0.5f, 0});
    // Side exits are 0.9 + 0.9 = 1.8 m from the car's middle, still inside the enter zone, whose
    // half width is 2.1 m. As children, the exits move and turn with the car.
    data->rightExit = Child(car, "RightExit", {body.x * 0.5f + 0.9f, 0.5f, 0});
    // Behind the car at 2.1 + 1.2 = 3.3 m, which is beyond the enter zone's end at 2.9 m.
    data->exitPoint = Child(car, "ExitPoint", {0, 0.5f, -(body.z * 0.5f + 1.2f)});
    return car;
}

const std::vector<std::string>& GarageVehicles() {
    // The position in this list is the vehicle's number, so reordering or inserting a name changes
    // the look that an existing number picks. Being static, the list outlives any caller holding
    // the reference.
    static const std::vector<std::string> names{"Hatchback", "Pickup", "SportsCar", "MonsterTruck"};
    return names;
}

engine::Prefab MissionPrefab(const MissionSetup& setup) {
    // Captures `setup` by copy, so the template stays usable after the caller's value is gone.
    // Each call builds a fresh mission object with its own points and item.
    return [setup]() -> GameObject* {
        GameObject* go = GameObject::Create("Mission");
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The mission object stays at its default position and the trigger is shifted by its
        // centre instead, so the zone and the child points below are measured from the same
        // origin.
        box->SetCenter(setup.dropPoint);
        box->SetSize(setup.zoneSize);
        auto* m = go->AddComponent<Missions>();
        m->missionType = setup.type;
        m->timer = setup.timer;
        m->breakTarget = setup.breakTarget;
        m->isdropMission = setup.isdropMission;
        m->requiredTag = setup.requiredTag;
        m->SpawnPoint = Child(go, "SpawnPoint", setup.spawnPoint);
        m->firstTargetPoint = Child(go, "FirstTargetPoint", setup.pickPoint);
        m->secondTargetPoint = Child(go, "SecondTargetPoint", setup.dropPoint);
        if (setup.type == Missions::MissionType::PickAndDrop && setup.withItem) {
            // The item gets the same tag the mission requires, so the two match whatever tag the
            // setup names. The 4 repeats the default number of pieces, needed only to reach the
            // model argument.
            Pickables* item = MakePickable(PickableKind::Ordinary, setup.pickPoint, "MissionItem", setup.requiredTag, 4,
                                           setup.itemModel);
            item->transform().SetParent(&go->transform());
        }
        return go;
    };
}

namespace {

// A part of a beacon. Its colour is over-bright (above 1) on purpose: the renderer multiplies a
// colour by the light that reaches it, and the beacon must read as a light even in the shade of
// the house's ceilings.
void BeaconPart(GameObject* parent, const char* name, const Vector3& at, const Vector3& size,
                engine::PrimitiveType shape, const engine::Color& colour,
                const engine::Quaternion& turn = engine::Quaternion::identity()) {
    GameObject* part = Child(parent, name, at);
    part->transform().SetLocalRotation(turn);
    // The look goes straight on the part, not on a child as in StaticBox, because a beacon has no
    // collider that the scale could distort.
    AddLook(part, size, shape)->sharedMaterial()->SetColor(colour);
}

// The mission's guidance on the screen and in the world; see MakeMissionHandler.
void MakeMissionGuidance(const PlayScreen& screen) {
    using engine::PrimitiveType;
    // Over the next target: a gold diamond with a shaft of light above it.
    GameObject* target = GameObject::Create("MissionTargetBeacon");
    const engine::Color gold{2.6f, 2.0f, 0.25f, 1};
    // Turned 45 degrees about two axes, so the cube stands on a corner and reads as a diamond.
    BeaconPart(target, "Diamond", {}, {0.26f, 0.26f, 0.26f}, PrimitiveType::Cube, gold,
               engine::Quaternion::Euler(45, 0, 45));
    BeaconPart(target, "Shaft", {0, 1.4f, 0}, {0.08f, 1.2f, 0.08f}, PrimitiveType::Cylinder, {2.6f, 2.2f, 0.5f, 0.5f});
    // On the drop zone: a green disc on the floor under a wide column.
    GameObject* drop = GameObject::Create("MissionDropBeacon");
    // The offset suits a beacon set half a metre above the floor: with its origin at y = 0.5, like
    // the bare room's drop point, the disc lies at 0.03, just clear of the floor.
    BeaconPart(drop, "Disc", {0, -0.47f, 0}, {1.8f, 0.02f, 1.8f}, PrimitiveType::Cylinder, {0.5f, 2.6f, 0.9f, 0.8f});
    BeaconPart(drop, "Column", {0, 1.0f, 0}, {1.2f, 1.5f, 1.2f}, PrimitiveType::Cylinder, {0.6f, 2.6f, 1.0f, 0.25f});
    auto* markers = screen.canvas->AddComponent<MissionMarkers>();
    markers->targetBeacon = target;
    markers->dropBeacon = drop;
    // The arrow, objective card, flash and aim mark may each be null, and their fields are then
    // left unset. When the arrow or the card is given, its named text children must exist, since
    // the lookups are used unchecked.
    if (screen.edgeArrow) {
        markers->edgeArrow = screen.edgeArrow->GetComponent<engine::RectTransform>();
        markers->edgeArrowGlyph =
            screen.edgeArrow->transform().Find("MissionArrowGlyph")->gameObject().GetComponent<engine::Text>();
        markers->edgeArrowLabel =
            screen.edgeArrow->transform().Find("MissionArrowText")->gameObject().GetComponent<engine::Text>();
    }
    auto* feedback = screen.canvas->AddComponent<PlayFeedback>();
    feedback->objectiveCard = screen.objectiveCard;
    if (screen.objectiveCard)
        feedback->objectiveText =
            screen.objectiveCard->transform().Find("ObjectiveText")->gameObject().GetComponent<engine::Text>();
    if (screen.feedbackFlash) feedback->flash = screen.feedbackFlash->GetComponent<engine::Image>();
    feedback->burst = GameObject::Create("BreakSparks")->AddComponent<engine::ParticleSystem>();
    // On the canvas, since it hides the mark itself.
    if (screen.aimMark) screen.canvas->AddComponent<AimReticle>()->mark = screen.aimMark->GetComponent<engine::Image>();
}

}  // namespace

// The popup, the complete and fail panels and the canvas must be set, with the named children
// looked up below; unlike the guidance widgets they are used without a null test. Call it once per
// screen, as a second call would add the listeners and canvas components again.
MissionHandler* MakeMissionHandler(const PlayScreen& screen, GameObject* player,
                                   const std::vector<std::pair<std::string, MissionSetup>>& missions) {
    GameObject* go = GameObject::Create("MissionHandler");
    auto* h = go->AddComponent<MissionHandler>();
    // The offer's card says the time each mission allows.
    auto* allowed = screen.missionPopup->AddComponent<MissionOfferTime>();
    allowed->handler = h;
    allowed->label =
        screen.missionPopup->transform().Find("MissionTimeText")->gameObject().GetComponent<engine::Text>();
    // Three lists filled in step: the same index gives an offer's text, its template and its time.
    // Adding to one without the others would show the wrong time or text for a mission.
    for (const auto& [text, setup] : missions) {
        h->missionTexts.push_back(text);
        h->missionPrefabs.push_back(MissionPrefab(setup));
        allowed->seconds.push_back(setup.timer);
    }
    h->missionPopup = screen.missionPopup;
    h->missionTextUI = screen.missionText;
    h->MissionCompPanel = screen.completePanel;
    h->MissionFailPanel = screen.failPanel;
    h->timerText = screen.timerText;
    h->player = player;
    auto button = [](GameObject* panel, const char* name) {
        return panel->transform().Find(name)->gameObject().GetComponent<engine::Button>();
    };
    button(screen.missionPopup, "AcceptButton")->onClick.AddListener(h, &MissionHandler::AcceptMission);
    button(screen.missionPopup, "DeclineButton")->onClick.AddListener(h, &MissionHandler::DeclineMission);
    button(screen.completePanel, "ContinueButton")->onClick.AddListener(h, &MissionHandler::ContinueGame);
    button(screen.failPanel, "RestartButton")->onClick.AddListener(h, &MissionHandler::RestartMission);
    MakeMissionGuidance(screen);
    return h;
}

std::vector<std::pair<std::string, MissionSetup>> MissionsFor(int mode, int level) {
    MissionSetup carry;
    carry.isdropMission = true;
    carry.spawnPoint = {-2, 0, -2};
    // Half the height of a 0.3 m pickable, so the box rests on the floor.
    carry.pickPoint = {-4, 0.15f, -4};
    // With the default 2 m zone this covers x from 3 to 5, z from -5 to -3 and y from -0.5 to 1.5,
    // so a box lying on the floor is inside it.
    carry.dropPoint = {4, 0.5f, -4};
    MissionSetup smash;
    smash.type = Missions::MissionType::BreakMissions;
    smash.spawnPoint = {0, 0, -1};
    MissionSetup tv;
    tv.type = Missions::MissionType::BreakTV;
    tv.spawnPoint = {1, 0, 1};
    // Only the kinds, places and texts matter here: the other form sets the timers and the break
    // count for the mode and level.
    return MissionsFor(
        mode, level,
        {{"Carry the box to the drop zone", carry}, {"Smash three things", smash}, {"Break the television", tv}});
}

std::vector<std::pair<std::string, MissionSetup>> MissionsFor(
    int mode, int level, const std::vector<std::pair<std::string, MissionSetup>>& base) {
    // A negative level would lengthen the timers, lower the break count and give a negative
    // remainder in the house's rotation, which falls to the television case.
    if (level < 0) level = 0;
    const std::pair<std::string, MissionSetup>* kinds[3] = {nullptr, nullptr, nullptr};
    for (const auto& m : base) {
        const auto k = static_cast<std::size_t>(m.second.type);
        // Slots are indexed by the type's number, so the three types must be numbered 0 to 2. The
        // unsigned cast turns a negative number into a huge one, so one comparison rejects both
        // ends. The first entry of a type wins. The pointers refer into `base`, while the returned
        // set holds copies.
        if (k < 3 && !kinds[k]) kinds[k] = &m;
    }
    const auto* carry = kinds[static_cast<int>(Missions::MissionType::PickAndDrop)];
    const auto* smash = kinds[static_cast<int>(Missions::MissionType::BreakMissions)];
    const auto* tv = kinds[static_cast<int>(Missions::MissionType::BreakTV)];
    std::vector<std::pair<std::string, MissionSetup>> set;
    auto carryOffer = [&](float seconds) {
        if (!carry) return;
        // Copies first and then sets the time on the copy, so `base` stays unchanged.
        set.push_back(*carry);
        set.back().second.timer = seconds;
    };
    auto smashOffer = [&](int target, float seconds) {
        if (!smash) return;
        MissionSetup m = smash->second;
        m.breakTarget = target;
        m.timer = seconds;
        // The text is made from `target`, not taken from `base`, because the number changes with
        // the level: 3 is spelled out, while 5 gives "Smash 5 things".
        set.emplace_back(target == 3 ? "Smash three things" : "Smash " + std::to_string(target) + " things", m);
    };
    auto tvOffer = [&](float seconds) {
        if (!tv) return;
        set.push_back(*tv);
        set.back().second.timer = seconds;
    };
    switch (mode) {
        case 1: {  // the smash party: breaking only, more breaks and less time each level
            // Level 0 gets 90 s and level 3 gets 60; from level 5 on the time stays at 40 s while
            // the number of breaks keeps rising, 8 at level 5.
            const float seconds = std::max(40.0f, 90.0f - 10.0f * static_cast<float>(level));
            smashOffer(3 + level, seconds);
            tvOffer(seconds);
            break;
        }
        case 2:  // the television night: one mission, one minute
            // The level plays no part in this mode. If `base` has no television mission, the
            // returned set is empty.
            tvOffer(60);
            break;
        default: {  // the house: all three, each level starting one further on and shorter
            // Falls from 120 s by 15 per level and reaches its floor of 45 at level 5.
            const float seconds = std::max(45.0f, 120.0f - 15.0f * static_cast<float>(level));
            for (int i = 0; i < 3; ++i) {
                // Rotates the order: level 1 gives 1, 2, 0, that is smash, television, carry, and
                // level 3 is back at carry first. A kind missing from `base` is skipped, so the
                // set may hold fewer than three.
                switch ((i + level) % 3) {
                    case 0:
                        carryOffer(seconds);
                        break;
                    case 1:
                        smashOffer(3, seconds);
                        break;
                    default:
                        tvOffer(seconds);
                        break;
                }
            }
            break;
        }
    }
    return set;
}

void BuildBareRoomScene(engine::Scene& /*scene*/) {
    GameObject::Create("GamePlayRoot");
    MakeRoom({12, 3, 12});
    // Comes before the player, the characters and the missions, which all take its widgets.
    const PlayScreen screen = MakePlayScreen();
    MakePlayScreenAds(screen);
    const PlayerRig rig = MakePlayer(screen, {0, 0, 0});
    // `screen` and `rig` are locals that end with this function, so what MakeCat and MakeOldMan
    // need later has to be copied out during the call, not kept as these pointers.
    MakeCat({4, 0, 4}, &screen, &rig, true);
    MakeOldMan({5, 0, -5}, rig.player, &screen);
    // The vehicle chosen in the garage is the one the scene offers.
    MakeVehicleRig(screen, rig)->offeredVehicle = PlayerPrefsHolder::SelectedVehicle();

    MakeSoundRig();
    ReserveBannerSlots();

    // One row at z = 3, 1.5 m apart, each at half its box's height so that it rests on the floor.
    MakePickable(PickableKind::Ordinary, {-3, 0.15f, 3}, "Vase");
    MakePickable(PickableKind::Cigarette, {-1.5f, 0.15f, 3}, "Cigarette");
    MakePickable(PickableKind::MagicDrink, {0, 0.15f, 3}, "MagicDrink");
    MakePickable(PickableKind::VideoLocked, {1.5f, 0.15f, 3}, "GoldenVase");
    MakePickable(PickableKind::Breakable, {3, 0.15f, 3}, "Plate");
    // Props bought in the store for this map stand in the house.
    const int map = PlayerPrefsHolder::SelectedMap();
    // Unlocks are kept per map and read once, while the scene is built; a prop unlocked afterwards
    // appears when the scene is next built.
    for (const StoreProp& p : StoreProps())
        if (PlayerPrefsHolder::IsPropUnlocked(map, p.id)) MakePickable(p.kind, p.position, p.name);

    // The mode and level chosen in the menu pick the missions.
    MakeMissionHandler(screen, rig.player,
                       MissionsFor(PlayerPrefsHolder::SelectedMode(), PlayerPrefsHolder::SelectedLvl()));
}
}  // namespace scenes
