/*
 * Turns a house layout read from content into the play scene. BuildPlayScene loads house.json and,
 * when that fails, builds the bare room instead. BuildHouse raises the shell of floors, walls,
 * fence and furniture, then the screen, player, cat, old man and vehicle rig, and after that sends
 * each layout object through the template for its kind. The templates share a HouseContext: they
 * read the player and screen from it and leave cars, characters, ad spots and deferred links in
 * it. Links, the vehicle swap, the cullers and the missions come last because they need the
 * finished objects.
 */
#include "scenes/HouseBuilder.h"

#include <algorithm>
#include <cmath>

#include "ads/AdObject.h"
#include "ads/AdVisibilityManager.h"
#include "ads/EnableDisablePubScale.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "gameplay/AIController.h"
#include "gameplay/CarEnterExitSystem.h"
#include "gameplay/CatAI.h"
#include "gameplay/Doors.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/ObjectVisibilityHandler.h"
#include "gameplay/OldManAI.h"
#include "gameplay/PathDrawer.h"
#include "gameplay/Pickables.h"
#include "gameplay/ShieldCollision.h"
#include "gameplay/TVBreak.h"
#include "gameplay/Teleport.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Debug.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "scenes/SceneRigs.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace scenes {

namespace {

// Gives the layer's index, as SetLayer wants it; the masks for rays come from LayerMask::GetMask
// instead.
int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

// A static box: on the navigation mesh when `onMesh` (floors, walls, furniture), else only a
// collider (ceilings, window panes).
GameObject* Solid(const std::string& name, const Vector3& centre, const Vector3& size, const engine::Color& colour,
                  bool onMesh, const Quaternion& rotation = {}, std::shared_ptr<const engine::Model> model = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPositionAndRotation(centre, rotation);
    // The box is centred on the object's origin and turns with it, so `centre` is the middle of
    // the solid and not its foot.
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    if (onMesh) go->AddComponent<engine::NavMeshSource>()->SetBox({}, size);
    // A model is stretched to the box, so that what is seen matches what is collided with; the
    // colour then goes unused. Without a model a plain box in that colour is drawn.
    if (model)
        AddModelLook(Child(go, "Look"), std::move(model), size, ModelFit::Stretch);
    else
        AddLook(Child(go, "Look"), size)->sharedMaterial()->SetColor(colour);
    return go;
}

// A room under a ceiling has a lamp hanging in its middle, lighting that room only.
void AddRoomLight(const HouseRoom& r, const ModelLibrary& models, GameObject* parent) {
    // Room corners are 2D points whose y is the world's z. The lamp's origin is 0.45 m below the
    // ceiling.
    const Vector3 centre((r.min.x + r.max.x) * 0.5f, r.ceiling - 0.45f, (r.min.y + r.max.y) * 0.5f);
    GameObject* go = GameObject::Create(r.name + "_Light");
    go->transform().SetPosition(centre);
    go->transform().SetParent(&parent->transform());
    auto* light = go->AddComponent<engine::Light>();
    light->color = {1.0f, 0.9f, 0.76f, 1};
    light->intensity = 0.85f;
    const Vector3 span(r.max.x - r.min.x, r.ceiling, r.max.y - r.min.y);
    // Half the room's diagonal reaches from the middle to a corner, and 2 m are added so the light
    // has not faded out there. A room of 6 by 3 m with a 2 m ceiling has a diagonal of 7 m and
    // gets a range of 5.5 m.
    light->range = 0.5f * span.magnitude() + 2.0f;
    // Half a wall's thickness past the floor's edge, so the walls' inner faces are lit.
    light->area = engine::Bounds({centre.x, r.ceiling * 0.5f, centre.z}, span + Vector3(0.3f, 0.5f, 0.3f));
    if (auto lamp = models.Find("CeilingLamp"))
        AddModelLook(Child(go, "CeilingLamp", {0, 0.2f, 0}), lamp, lamp->bounds().size(), ModelFit::Natural);
}

// Adds the box to an existing object and returns that object. Teleports, doors and windows pass a
// centre of half the height, so their box stands on the object's position instead of being sunk
// halfway into the floor.
GameObject* Trigger(GameObject* go, const Vector3& size, const Vector3& centre = {}) {
    // Triggers sit on "Ignore Raycast": the aim, the exits' rays and the characters' obstacle
    // rays pass through them.
    go->SetLayer(Layer("Ignore Raycast"));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter(centre);
    return go;
}

GameObject* Marker(const HouseObject& o) {
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    // The size of an area travels as the marker's scale. The marker itself has no collider and no
    // look.
    go->transform().SetLocalScale(o.size);
    return go;
}

// Cuts a wall into boxes around its openings. The inner `box` works in metres along the wall, and
// the loop below moves a cursor from one opening to the next.
void BuildWall(const HouseWall& w, GameObject* parent) {
    // Walls run along x or along z. Whatever is not exactly along x is laid along z at the x of
    // its first point.
    const bool alongX = w.from.y == w.to.y;
    const float length = alongX ? std::fabs(w.to.x - w.from.x) : std::fabs(w.to.y - w.from.y);
    // Openings are measured from `from`, whichever way the wall points. For a wall from x = 5 to x
    // = 1 the sign is -1, so the piece from 1 to 3 m has its middle at -2 and its centre at x = 3.
    const float sign = (alongX ? w.to.x - w.from.x : w.to.y - w.from.y) > 0 ? 1.0f : -1.0f;
    const int layer = w.climbable ? Layer("Climbable") : 0;
    const engine::Color colour{0.82f, 0.8f, 0.74f, 1};
    int piece = 0;
    // A box from a to b metres along the wall, y0 to y1 above the floor. The wall's two ends
    // reach half a thickness past its points so that corners close.
    auto box = [&](float a, float b, float y0, float y1, bool pane) {
        // Drops empty and negative pieces: an opening flush with the wall's end, openings that
        // overlap, or one that reaches the top and needs no lintel. It must come before the ends
        // are lengthened, or a zero-width piece at an end would become a stub half a wall thick.
        if (b - a < 0.01f || y1 - y0 < 0.01f) return;
        // A 4 m wall 0.2 m thick without openings runs from -0.1 to 4.1: the length becomes 4.2 m
        // and the middle stays at 2.
        if (a <= 0) a -= w.thickness * 0.5f;
        if (b >= length) b += w.thickness * 0.5f;
        const float mid = (a + b) * 0.5f * sign;
        const Vector3 centre = alongX ? Vector3(w.from.x + mid, (y0 + y1) * 0.5f, w.from.y)
                                      : Vector3(w.from.x, (y0 + y1) * 0.5f, w.from.y + mid);
        // A pane is 5 cm thick whatever the wall's thickness, and stands in the middle of it.
        const float t = pane ? 0.05f : w.thickness;
        const Vector3 size = alongX ? Vector3(b - a, y1 - y0, t) : Vector3(t, y1 - y0, b - a);
        GameObject* go = Solid(w.name + (pane ? "_Window" : "_Part") + std::to_string(piece++), centre, size,
                               pane ? engine::Color{0.6f, 0.8f, 0.95f, 0.5f} : colour, !pane);
        // Panes keep their own layer even in a climbable wall; only the solid parts take the
        // wall's layer.
        go->SetLayer(pane ? Layer("Window") : layer);
        go->transform().SetParent(&parent->transform());
    };
    // The layout is const, so a copy is sorted. The cursor only moves forward, so openings out of
    // order would leave wall standing across a gap.
    std::vector<HouseOpening> openings = w.openings;
    std::sort(openings.begin(), openings.end(),
              [](const HouseOpening& a, const HouseOpening& b) { return a.at < b.at; });
    // Take a wall 6 m long and 2.7 m high with a door at 2, 1 m wide and 2 m high, with sill 0. It
    // gives a full-height piece from 0 to 1.5, a lintel over 1.5 to 2.5 from 2 m up to 2.7 m, and
    // a full-height piece from 2.5 to 6.
    float cursor = 0;
    for (const HouseOpening& op : openings) {
        const float a = op.at - op.width * 0.5f, b = op.at + op.width * 0.5f;
        box(cursor, a, 0, w.height, false);
        box(a, b, op.sill + op.height, w.height, false);  // the lintel
        // Only a window gets wall under its sill and a pane. Other kinds stay open from the floor
        // to the lintel.
        if (op.kind == "window") {
            box(a, b, 0, op.sill, false);
            box(a, b, op.sill, op.sill + op.height, true);
        }
        // When a narrow opening lies inside a wider one, the maximum keeps the cursor at the wider
        // one's end, so no wall is built back into it.
        cursor = std::max(cursor, b);
    }
    box(cursor, length, 0, w.height, false);
}

// Ground wherever the fence encloses no room: a kick throws the player over the yard's low
// fences, and it must land on something. Off the navigation mesh, so the characters keep to the
// rooms. The fenced rectangle is cut along every room's edges; each run of uncovered cells along
// x is one slab, level with the rooms' floors.
void BuildGround(const HouseLayout& house, engine::Vector2 lo, engine::Vector2 hi, GameObject* parent) {
    // The cut positions start with the outer rectangle, so the grid spans it fully even where no
    // room touches an edge.
    std::vector<float> xs{lo.x, hi.x}, zs{lo.y, hi.y};
    for (const HouseRoom& r : house.rooms) {
        xs.insert(xs.end(), {r.min.x, r.max.x});
        zs.insert(zs.end(), {r.min.y, r.max.y});
    }
    // Rooms that share an edge give the same cut twice. With duplicates removed, neighbouring cuts
    // enclose a cell of real width, and no slab of zero size is made.
    for (std::vector<float>* cuts : {&xs, &zs}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    // Testing the middle of a cell is enough: room edges are all cuts, so a cell lies wholly
    // inside a room or wholly outside it.
    auto covered = [&](float x, float z) {
        return std::any_of(house.rooms.begin(), house.rooms.end(), [&](const HouseRoom& r) {
            return x > r.min.x && x < r.max.x && z > r.min.y && z < r.max.y;
        });
    };
    const float t = 0.2f;
    const engine::Color grass{0.3f, 0.55f, 0.25f, 1};
    int piece = 0;
    // Say one room covers x 0 to 4, z 0 to 5 and another x 4 to 10, z 0 to 3. The cuts are x 0, 4,
    // 10 and z 0, 3, 5. The first row is covered; in the second only x 4 to 10 is free, which
    // gives one slab of 6 by 2 m centred at x = 7, z = 4.
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        const float z0 = zs[j], z1 = zs[j + 1], zm = (z0 + z1) * 0.5f;
        // The loop has no step of its own: the body moves i by one past a covered cell, or past a
        // whole run of free ones.
        for (std::size_t i = 0; i + 1 < xs.size();) {
            if (covered((xs[i] + xs[i + 1]) * 0.5f, zm)) {
                ++i;
                continue;
            }
            // The cell at i is known to be free, so the loop below moves on at least once and the
            // run has a width.
            const float x0 = xs[i];
            while (i + 1 < xs.size() && !covered((xs[i] + xs[i + 1]) * 0.5f, zm)) ++i;
            const float x1 = xs[i];
            // Centred half its thickness below zero, the slab has its top at y = 0.
            Solid("Ground" + std::to_string(piece++), {(x0 + x1) * 0.5f, -t * 0.5f, zm}, {x1 - x0, t, z1 - z0}, grass,
                  false)
                ->transform()
                .SetParent(&parent->transform());
        }
    }
}

// A fence around everything the rooms cover: a low rail to see, and a collider far taller than a
// kick throws the player (10 m/s up is 5 m), so nothing thrown leaves the play area.
void BuildBoundary(const HouseLayout& house, GameObject* parent) {
    // Without rooms there is no rectangle to fence, and front() below needs at least one.
    if (house.rooms.empty()) return;
    engine::Vector2 lo = house.rooms.front().min, hi = house.rooms.front().max;
    for (const HouseRoom& r : house.rooms) {
        lo = {std::min(lo.x, r.min.x), std::min(lo.y, r.min.y)};
        hi = {std::max(hi.x, r.max.x), std::max(hi.y, r.max.y)};
    }
    const float t = 0.3f, height = 12, rail = 1.0f;
    const engine::Color wood{0.45f, 0.32f, 0.2f, 1};
    // Builds one side. The object stands at floor level, with the tall collider raised by half its
    // height and the rail by half of its own. The y of `span` is not used.
    auto side = [&](const char* name, const Vector3& centre, const Vector3& span) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(centre);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({span.x, height, span.z});
        box->SetCenter({0, height * 0.5f, 0});
        AddLook(Child(go, "Look", {0, rail * 0.5f, 0}), {span.x, rail, span.z})->sharedMaterial()->SetColor(wood);
        go->transform().SetParent(&parent->transform());
    };
    // Both pairs of sides are longer by two thicknesses, so they overlap in the corners and leave
    // no gap. Rooms covering 10 by 8 m give sides of 10.6 and 8.6 m.
    const float w = hi.x - lo.x + 2 * t, d = hi.y - lo.y + 2 * t;
    const float cx = (lo.x + hi.x) * 0.5f, cz = (lo.y + hi.y) * 0.5f;
    // Shifted outwards by half a thickness, the inner faces lie exactly on the edge of the rooms'
    // rectangle and take nothing from the floor.
    side("BoundaryNorth", {cx, 0, hi.y + t * 0.5f}, {w, 0, t});
    side("BoundarySouth", {cx, 0, lo.y - t * 0.5f}, {w, 0, t});
    side("BoundaryEast", {hi.x + t * 0.5f, 0, cz}, {t, 0, d});
    side("BoundaryWest", {lo.x - t * 0.5f, 0, cz}, {t, 0, d});
    // The ground gets the rectangle without the fence's thickness, so it ends at the inner faces.
    BuildGround(house, lo, hi, parent);
}

void BuildShell(const HouseLayout& house, const ModelLibrary& models) {
    GameObject* shell = GameObject::Create("House");
    for (const HouseRoom& r : house.rooms) {
        const float t = 0.2f;
        // The floor slab hangs below zero, so characters and furniture stand at y = 0.
        const Vector3 centre((r.min.x + r.max.x) * 0.5f, -t * 0.5f, (r.min.y + r.max.y) * 0.5f);
        const Vector3 size(r.max.x - r.min.x, t, r.max.y - r.min.y);
        Solid(r.name + "_Floor", centre, size, r.colour, true)->transform().SetParent(&shell->transform());
        // A ceiling of 0 or less means a room open to the sky, which gets neither ceiling nor
        // lamp.
        if (r.ceiling > 0) {
            // The added thickness puts the slab's underside at the given height: a 2.7 m ceiling
            // is centred at 2.8 and spans 2.7 to 2.9.
            Solid(r.name + "_Ceiling", centre + Vector3(0, r.ceiling + t, 0), size, {0.9f, 0.9f, 0.88f, 1}, false)
                ->transform()
                .SetParent(&shell->transform());
            AddRoomLight(r, models, shell);
        }
    }
    for (const HouseWall& w : house.walls) BuildWall(w, shell);
    BuildBoundary(house, shell);
    for (const HouseSolid& s : house.solids) {
        // Slope counts for ramps only; other furniture stays level whatever slope it carries.
        const Quaternion q = Quaternion::Euler(s.ramp ? -s.slope : 0, s.yaw, 0);
        // A null model, whether none is named or none is found, leaves Solid to draw the coloured
        // box.
        auto model = s.model.empty() ? nullptr : models.Need(s.model, "the furniture \"" + s.name + "\"");
        Solid(s.name, s.centre, s.size, s.colour, true, q, model)->transform().SetParent(&shell->transform());
    }
}

// Built on the first call and shared by the windows after that, which is why it is handed out as
// const. Open is left when IsClose is set, not when IsOpen goes false, so closing a window needs
// the second flag.
std::shared_ptr<const engine::AnimatorController> WindowAnimations() {
    static const auto c = [] {
        auto w = std::make_shared<engine::AnimatorController>();
        w->name = "Window";
        w->AddBool("IsOpen").AddBool("IsClose");
        auto& base = w->AddLayer("Base");
        base.AddState("Closed", 0.5f);
        base.AddState("Open", 0.5f);
        base.AddTransition("Closed", "Open").When(engine::AnimatorConditionMode::If, "IsOpen");
        base.AddTransition("Open", "Closed").When(engine::AnimatorConditionMode::If, "IsClose");
        return w;
    }();
    return c;
}

// An empty or unknown type ends as Ordinary without a message.
PickableKind PickableKindOf(const std::string& type) {
    if (type == "cigarette") return PickableKind::Cigarette;
    if (type == "drink") return PickableKind::MagicDrink;
    if (type == "locked") return PickableKind::VideoLocked;
    if (type == "breakable") return PickableKind::Breakable;
    return PickableKind::Ordinary;
}

GameObject* MakeHousePickable(const HouseObject& o, HouseContext& ctx) {
    // A negative prop number means the object is not tied to an unlock. Otherwise it is left out
    // of the house until that prop is unlocked for the selected map, and the null result is the
    // normal outcome.
    if (o.prop >= 0 && !PlayerPrefsHolder::IsPropUnlocked(PlayerPrefsHolder::SelectedMap(), o.prop)) return nullptr;
    auto model = o.model.empty() ? nullptr : ctx.models.Need(o.model, "the pickable \"" + o.name + "\"");
    Pickables* p = MakePickable(PickableKindOf(o.type), o.position, o.name, o.tag, o.pieces, model);
    p->reverseDelay = ctx.house->settings.reverseDelay;
    return &p->gameObject();
}

GameObject* MakeTelevision(const HouseObject& o, HouseContext& ctx) {
    // A size of exactly one in all three directions stands for "not given" and is replaced by the
    // default, so a set of 1 by 1 by 1 m cannot be asked for.
    const Vector3 size = o.size == Vector3::one() ? Vector3(1.2f, 0.7f, 0.1f) : o.size;
    GameObject* tv = GameObject::Create(o.name);
    tv->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    tv->AddComponent<engine::BoxCollider>()->SetSize(size);
    engine::MeshRenderer* screen = nullptr;
    if (auto frame = ctx.models.Need("Television", "the television \"" + o.name + "\"")) {
        // The set's frame, and its screen a pane on the front (+z) inside the frame's bezel.
        AddModelLook(Child(tv, "Frame"), frame, size, ModelFit::Stretch);
        // At the default size the pane is 1.12 by 0.6 m and sits 0.03 m in front of the middle.
        // Its face is then at 0.036, just inside the front of the 0.1 m deep frame.
        screen =
            AddLook(Child(tv, "Screen", {0, 0.01f, size.z * 0.5f - 0.02f}), {size.x - 0.08f, size.y - 0.1f, 0.012f});
        screen->sharedMaterial()->SetColor({0.06f, 0.09f, 0.16f, 1});
    } else {
        // Without the frame model the whole box serves as the screen, so `screen` is set on both
        // paths before the texture goes on.
        screen = AddLook(Child(tv, "Screen"), size);
    }
    screen->sharedMaterial()->SetMainTexture("TV_Screen");
    auto* b = tv->AddComponent<TVBreak>();
    b->brokenTexture = "TV_Broken";
    return tv;
}

GameObject* MakeShield(const HouseObject& o, HouseContext&) {
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    // The collider is solid, not a trigger, and is centred on the position, so a shield that
    // stands on the floor needs half its height as y.
    go->AddComponent<engine::BoxCollider>()->SetSize(o.size);
    AddLook(Child(go, "Look"), o.size)->sharedMaterial()->SetColor({0.3f, 0.9f, 1.0f, 0.4f});
    go->AddComponent<ShieldCollision>()->collisionTag = o.tags;
    return go;
}

GameObject* MakeTeleport(const HouseObject& o, HouseContext&) {
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    Trigger(go, o.size, {0, o.size.y * 0.5f, 0});
    // The destination is an object of its own, not a child, so its position is the layout's world
    // position. It shares the entrance's yaw.
    GameObject* target = GameObject::Create(o.name + "Target");
    target->transform().SetPositionAndRotation(o.target, Quaternion::Euler(0, o.yaw, 0));
    go->AddComponent<Teleport>()->teleportPoint = target;
    return go;
}

GameObject* MakeHouseCar(const HouseObject& o, HouseContext& ctx) {
    // The garage's vehicle of that number, drawn to fit the car's body.
    const std::vector<std::string>& garage = GarageVehicles();
    // Numbers past the end of the garage wrap around: with 5 vehicles, number 7 gives index 2. The
    // list must not be empty.
    const std::string& look = garage[static_cast<std::size_t>(o.vehicle) % garage.size()];
    GameObject* car =
        MakeCar(o.name, o.position, o.yaw, ctx.screen.carInput, ctx.models.Need(look, "the car \"" + o.name + "\""));
    // Cars are added in the order of the layout; HonourChosenVehicle relies on that to match
    // entries with objects.
    ctx.cars.push_back(car);
    return car;
}

// Makes a character whose origin is at its feet: the 1.6 m capsule and the look are both raised by
// 0.8 m.
GameObject* MakeFleeing(const HouseObject& o, HouseContext& ctx) {
    GameObject* go = GameObject::Create(o.name);
    go->SetLayer(Layer("Characters"));
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.6f);
    capsule->SetCenter({0, 0.8f, 0});
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(ctx.house->settings.characterSpeed);
    if (auto look = ctx.models.Find("Character"))
        AddModelLook(Child(go, "Look", {0, 0.8f, 0}), look, {0.6f, 1.6f, 0.6f}, ModelFit::Natural);
    else
        AddLook(Child(go, "Look", {0, 0.8f, 0}), {0.45f, 1.6f, 0.45f})
            ->sharedMaterial()
            ->SetColor({0.3f, 0.75f, 0.35f, 1});
    auto* ai = go->AddComponent<AIController>();
    ai->agent = agent;
    // Taken from the context here, so the player has to be built before the objects are.
    ai->player = ctx.rig.player;
    ai->isFollowing = o.follow;
    ai->runDistance = o.runDistance;
    ai->radius = o.radius;
    ai->targetLayer = engine::LayerMask::GetMask({"Player"});
    // Walls, climbable walls and window panes count as obstructions. Triggers do not, since they
    // are on another layer.
    ai->obstructionLayer = engine::LayerMask::GetMask({"Default", "Climbable", "Window"});
    // Windows find their character by this name. If two share a name, the later one replaces the
    // earlier.
    ctx.characters[o.name] = ai;
    return go;
}

GameObject* MakeDoor(const HouseObject& o, HouseContext& ctx) {
    // size: the doorway's width, height and the depth of the trigger in front and behind.
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    Trigger(go, o.size, {0, o.size.y * 0.5f, 0});
    auto* door = go->AddComponent<Doors>();
    door->triggerType = Doors::TriggerType::Door;
    // The hinge sits at the doorway's edge and the leaf is offset back by the same half width, so
    // turning the hinge swings the leaf about its edge. For a 1 m door the hinge is at -0.5 and
    // the closed leaf's middle is back at 0.
    GameObject* hinge = Child(go, "Hinge", {-o.size.x * 0.5f, 0, 0});
    GameObject* leaf = Child(hinge, "Leaf", {o.size.x * 0.5f, o.size.y * 0.5f, 0});
    // 5 cm less than the doorway in width and height leaves the leaf clearance.
    const Vector3 leafSize(o.size.x - 0.05f, o.size.y - 0.05f, 0.05f);
    leaf->AddComponent<engine::BoxCollider>()->SetSize(leafSize);
    if (auto look = ctx.models.Find("Door"))
        AddModelLook(Child(leaf, "Look"), look, leafSize, ModelFit::Stretch);
    else
        AddLook(Child(leaf, "Look"), leafSize)->sharedMaterial()->SetColor({0.5f, 0.32f, 0.18f, 1});
    auto* swing = hinge->AddComponent<engine::TweenAnimation>();
    swing->property = engine::TweenProperty::LocalRotation;
    swing->from = {0, 0, 0};
    swing->to = {0, -100, 0};
    swing->duration = 0.6f;
    // The swing waits for Doors to play it; otherwise the door would open as the scene starts.
    swing->autoPlay = false;
    door->tween = swing;
    return go;
}

// Uses the same component as a door, with the Window trigger type and an Animator in place of the
// tween.
GameObject* MakeWindow(const HouseObject& o, HouseContext& ctx) {
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    Trigger(go, o.size, {0, o.size.y * 0.5f, 0});
    auto* door = go->AddComponent<Doors>();
    door->triggerType = Doors::TriggerType::Window;
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetRuntimeAnimatorController(WindowAnimations());
    door->rightDoorAnimator = anim;
    // The cabinet under the window: an obstacle on the mesh once the window is used.
    GameObject* cabinet = Child(go, "CabinetObstacle", {0, 0.5f, 0});
    cabinet->SetLayer(Layer("Window"));
    auto* obstacle = cabinet->AddComponent<engine::NavMeshObstacle>();
    obstacle->SetSize({o.size.x, 1.0f, 0.6f});
    // Off at first, so the navigation mesh stays passable here until the window is used.
    obstacle->SetEnabled(false);
    door->cabinetObstacle = obstacle;
    // The character may stand later in the layout than its window, so the lookup is put off until
    // the objects have been built. Name and reference are copied into the link; the context is
    // kept by pointer, which holds because BuildHouse runs the links before its context goes away.
    if (!o.character.empty()) {
        const std::string name = o.character;
        engine::Ref<Doors> ref(door);
        HouseContext* c = &ctx;
        ctx.links.push_back([ref, name, c] {
            // A name that no character has adds an empty entry, and the window is left without
            // one.
            if (ref) ref->aiController = c->characters[name];
        });
    }
    return go;
}

GameObject* MakeAdSpot(const HouseObject& o, HouseContext& ctx) {
    const Vector3 size = o.size == Vector3::one() ? Vector3(2.0f, 1.0f, 0.1f) : o.size;
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    AddLook(Child(go, "Board"), size)->sharedMaterial()->SetMainTexture("AdBoard");
    // Remembered so that BuildHouse can hand the board to the distance culler.
    ctx.adSpots.push_back(go);
    return go;
}

// A placement of the in-world ad content on a wall: a board (judged by its renderer), a billboard
// (the same, turned to face the camera) or a screen (a world-space canvas judged by its corners).
// Placements sit under the content's root and are switched by AdVisibilityManager only.
GameObject* MakeInWorldAd(const HouseObject& o, HouseContext& ctx) {
    // The root is made with the first placement. BuildHouse takes a missing root to mean there are
    // no in-world ads, and then makes no manager for them.
    if (!ctx.inWorldAds) {
        ctx.inWorldAds = GameObject::Create("PubScaleContent");
        ctx.inWorldAds->AddComponent<EnableDisablePubScale>();
    }
    const Vector3 size = o.size == Vector3::one() ? Vector3(2.0f, 1.2f, 0.05f) : o.size;
    GameObject* go = GameObject::Create(o.name);
    go->transform().SetParent(&ctx.inWorldAds->transform(), false);
    // Position and rotation are set after the parenting, so they hold in world space whatever the
    // root's own place.
    go->transform().SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    auto* ad = go->AddComponent<AdObject>();
    ad->maxDistance = o.maxDistance;
    ad->placementId = o.name;
    if (o.type == "screen") {
        ad->adType = AdType::UIWorldSpace;
        GameObject* screen = Child(go, "Screen");
        auto* canvas = screen->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::RenderMode::WorldSpace;
        canvas->worldCamera = engine::Camera::main();
        // The rectangle takes the width and height in metres, so the corners by which the screen
        // is judged match the drawn panel.
        screen->AddComponent<engine::RectTransform>()->sizeDelta = {size.x, size.y};
        AddLook(Child(screen, "Look"), size)->sharedMaterial()->SetMainTexture("InWorldAd");
    } else {
        // Any type other than "screen" and "billboard" is treated as a plain board.
        ad->adType = o.type == "billboard" ? AdType::Billboard : AdType::Renderer3D;
        AddLook(Child(go, "Board"), size)->sharedMaterial()->SetMainTexture("InWorldAd");
    }
    return go;
}

GameObject* MakeSpawnMarker(const HouseObject& o, HouseContext&) {
    // Works on a copy because the layout is const. The size goes back to one so that the marker is
    // not scaled by it.
    HouseObject named = o;
    if (named.name == "spawn") named.name = "PlayerSpawn";
    named.size = Vector3::one();
    return Marker(named);
}

// The car the garage has chosen is the first one offered: it takes the first car's place.
void HonourChosenVehicle(HouseContext& ctx, const HouseLayout& house) {
    // With fewer than two cars there is nothing to swap.
    if (ctx.cars.size() < 2) return;
    const int chosen = PlayerPrefsHolder::SelectedVehicle();
    // The number of cars serves as "not found", since it is no valid index.
    std::size_t first = 0, pick = ctx.cars.size();
    std::size_t n = 0;
    for (const HouseObject& o : house.objects) {
        if (o.kind != "car") continue;
        // Counts car entries alone, so n is the index in ctx.cars; the first entry with the chosen
        // number wins. With vehicles 2, 0, 1 in the layout and 1 chosen, pick becomes 2, and the
        // first and third cars trade places.
        if (o.vehicle == chosen && pick == ctx.cars.size()) pick = n;
        ++n;
    }
    if (pick == ctx.cars.size() || pick == first) return;
    engine::Transform& a = ctx.cars[first]->transform();
    engine::Transform& b = ctx.cars[pick]->transform();
    // Both poses are read before either car moves, or the second would be placed where it already
    // stands.
    const Vector3 pa = a.position(), pb = b.position();
    const Quaternion ra = a.rotation(), rb = b.rotation();
    a.SetPositionAndRotation(pb, rb);
    b.SetPositionAndRotation(pa, ra);
}

}  // namespace

// Maps the kind written in the layout to the function that builds it. A new kind needs an entry
// here as well as in the file's reader. Areas and points for the cat and old man become bare
// markers here; the characters themselves are made in BuildHouse.
const std::map<std::string, HouseTemplate>& HouseTemplates() {
    static const std::map<std::string, HouseTemplate> templates{
        {"spawn", MakeSpawnMarker},
        {"pickable", MakeHousePickable},
        {"tv", MakeTelevision},
        {"shield", MakeShield},
        {"teleport", MakeTeleport},
        {"car", MakeHouseCar},
        {"fleeing", MakeFleeing},
        {"door", MakeDoor},
        {"window", MakeWindow},
        {"catArea", [](const HouseObject& o, HouseContext&) { return Marker(o); }},
        {"catPoint", [](const HouseObject& o, HouseContext&) { return Marker(o); }},
        {"oldManArea", [](const HouseObject& o, HouseContext&) { return Marker(o); }},
        {"adSpot", MakeAdSpot},
        {"inWorldAd", MakeInWorldAd},
    };
    return templates;
}

// Goes over the objects twice: first to find where player, cat and old man start, then to build.
// The player has to exist before the second pass, since the fleeing characters are given it.
void BuildHouse(const HouseLayout& house, const ModelLibrary& models) {
    GameObject::Create("GamePlayRoot");
    BuildShell(house, models);
    // Holds pointers into the layout and is itself pointed to by the links, so both are used
    // within this call only.
    HouseContext ctx;
    ctx.house = &house;
    ctx.models = models;
    ctx.screen = MakePlayScreen();
    MakePlayScreenAds(ctx.screen);
    Vector3 spawn;
    float spawnYaw = 0;
    Vector3 catAt(0, 0, 0);
    bool catPlaced = false;
    const HouseObject* catArea = nullptr;
    const HouseObject* oldManArea = nullptr;
    // With several spawn entries the last one counts, while for cat and old man the first one
    // does. An area takes precedence over a point even when the point comes earlier.
    for (const HouseObject& o : house.objects) {
        if (o.kind == "spawn") {
            spawn = o.position;
            spawnYaw = o.yaw;
        }
        if (!catPlaced && (o.kind == "catPoint" || o.kind == "catArea")) {
            catAt = o.position;
            catPlaced = true;
        }
        if (o.kind == "catArea" && !catArea) catArea = &o;
        if (o.kind == "oldManArea" && !oldManArea) oldManArea = &o;
    }
    ctx.rig = MakePlayer(ctx.screen, spawn);
    ctx.rig.player->transform().SetRotation(Quaternion::Euler(0, spawnYaw, 0));
    if (auto* path = ctx.rig.pathDrawer->GetComponent<PathDrawer>()) {
        path->startPoint = ctx.rig.player;
        path->updateRate = house.settings.pathUpdateRate;
        path->isUsingNavmesh = house.settings.pathAlongMesh;
    }
    if (auto* line = ctx.rig.pathDrawer->GetComponent<engine::LineRenderer>()) {
        line->SetWidth(0.15f);
        line->material().SetMainTexture("RouteArrows");
        line->material().SetColor({1.0f, 0.85f, 0.2f, 1});
    }
    // The cat roams its area around where it starts (the area's centre when there is one); the
    // old man starts in his and wanders the house from there (his own 40-m search).
    if (catArea) catAt = catArea->position;
    // The cat is made even when the layout has no entry for it, and then starts at the origin. The
    // flag is false only for an area with `ride` set; without an area it is true.
    CatAI* cat = MakeCat(catAt, &ctx.screen, &ctx.rig, !(catArea && catArea->ride), models.Find("Cat"));
    // Half the shorter side keeps the roaming circle inside the area: 6 by 4 m gives a radius of
    // 2. Without an area the cat keeps its default radius.
    if (catArea) cat->roamRadius = 0.5f * std::min(catArea->size.x, catArea->size.z);
    // Unlike the cat, the old man appears only when the layout gives him an area.
    if (oldManArea) MakeOldMan(oldManArea->position, ctx.rig.player, &ctx.screen, models.Find("OldMan"));
    CarEnterExitSystem* vehicles = MakeVehicleRig(ctx.screen, ctx.rig);
    vehicles->switchDelay = house.settings.carSwitchDelay;
    // The vehicle chosen in the garage is the one the scene offers first.
    vehicles->offeredVehicle = PlayerPrefsHolder::SelectedVehicle();
    MakeSoundRig();
    ReserveBannerSlots();

    const auto& templates = HouseTemplates();
    for (const HouseObject& o : house.objects) {
        const auto t = templates.find(o.kind);
        // The file's reader knows the same kinds; a kind it let through without a template is
        // this program's fault, said once per entry.
        if (t == templates.end()) {
            engine::Debug::LogError("House: objects[" + std::to_string(o.index) + "] \"" + o.name +
                                    "\": no template for kind \"" + o.kind + "\"");
            continue;
        }
        // The returned object is not needed, so a template may return null, as the one for
        // pickables does for a locked prop.
        t->second(o, ctx);
    }
    // Runs once the objects stand, so a window finds its character wherever it is in the layout.
    for (const auto& link : ctx.links) link();
    // Has to follow the loop, as it swaps cars that the templates have made.
    HonourChosenVehicle(ctx, house);

    GameObject* culler = GameObject::Create("ObjectVisibilityHandler");
    auto* v = culler->AddComponent<ObjectVisibilityHandler>();
    v->checkInterval = house.settings.cullerCheckInterval;
    v->maxDistance = house.settings.cullerMaxDistance;
    // This culler gets the ad spots alone; in-world ads have the manager made below.
    for (GameObject* spot : ctx.adSpots) v->objects.emplace_back(spot);
    // The in-world ad content's own culler: by range and by the camera's view.
    if (ctx.inWorldAds)
        GameObject::Create("AdVisibilityManager")->AddComponent<AdVisibilityManager>()->isCamViewLimit = true;

    // The house's missions, as the mode and level chosen in the menu order and time them.
    std::vector<std::pair<std::string, MissionSetup>> base;
    // Works on copies, so the item model is added without touching the layout.
    for (const HouseMission& m : house.missions) {
        base.emplace_back(m.text, m.setup);
        base.back().second.itemModel = models.Find("Parcel");
    }
    // Mode and level are read as the scene is built, so a new choice takes effect the next time it
    // is built.
    MakeMissionHandler(ctx.screen, ctx.rig.player,
                       MissionsFor(PlayerPrefsHolder::SelectedMode(), PlayerPrefsHolder::SelectedLvl(), base))
        ->missionCallDelay = house.settings.missionCallDelay;
}

// The connectivity checker is made before the layout is read, so it is there in the fallback room
// as well.
void BuildPlayScene(engine::Scene& scene) {
    MakeInternetChecker();
    const std::filesystem::path file = DefaultContentDir() / "house.json";
    // The layout lives in this optional until BuildHouse has returned, which covers the pointers
    // kept into it.
    if (const auto house = LoadHouse(file)) {
        BuildHouse(*house, LoadContentModels());
        return;
    }
    engine::Debug::LogError("House: the play scene falls back to the bare room");
    BuildBareRoomScene(scene);
}

}  // namespace scenes
