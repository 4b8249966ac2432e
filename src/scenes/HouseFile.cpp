/*
 * Turns the JSON text of a house into a HouseLayout, or into one error message when anything in it
 * is refused. LoadHouse passes the file's text to ParseHouse, which reads the sections in turn;
 * ForEach wraps each list entry in an Entry, and a reader for that section fills one struct from
 * it. The readers report to one shared problem list, and once it holds a problem the remaining
 * reads are skipped and the layout is dropped. Checks that compare objects with rooms, walls and
 * furniture run after those lists are complete, because an object may depend on entries elsewhere
 * in the file.
 */
#include "scenes/HouseFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "scenes/ContentFile.h"

namespace scenes {

using nlohmann::json;

namespace {

// The default range of Vec3 and the fixed range of Vec2, so it bounds room corners, wall ends,
// centres, positions and mission points alike; sizes have their own range.
constexpr float kWorld = 500;  // metres: anything placed farther out is a typing error

// The fields each kind of placed object reads: required, then optional.
struct KindFields {
    // ReadObject demands each of these and also counts them as allowed keys.
    std::vector<std::string> required;
    // These are only allowed; what an absent one means is decided where ReadObject reads it.
    std::vector<std::string> optional;
};

// A field listed here must also be read in ReadObject, or a file may carry it without effect. Each
// kind requires "position", which ReadObject relies on when it reads it without looking at the
// kind. The key "kind" is not listed because ReadObject allows it itself.
const std::map<std::string, KindFields>& Kinds() {
    static const std::map<std::string, KindFields> kinds{
        {"spawn", {{"position"}, {"name", "yaw"}}},
        {"pickable", {{"name", "position", "type"}, {"tag", "pieces", "prop", "model"}}},
        {"tv", {{"name", "position"}, {"yaw", "size"}}},
        {"shield", {{"name", "position", "size", "tags"}, {"yaw"}}},
        {"teleport", {{"name", "position", "size", "target"}, {"yaw"}}},
        {"car", {{"name", "position"}, {"yaw", "vehicle"}}},
        {"fleeing", {{"name", "position"}, {"yaw", "follow", "runDistance", "radius"}}},
        {"door", {{"name", "position", "size"}, {"yaw"}}},
        {"window", {{"name", "position", "size"}, {"yaw", "character"}}},
        {"catArea", {{"position", "size"}, {"name", "ride"}}},
        {"catPoint", {{"position"}, {"name"}}},
        {"oldManArea", {{"position", "size"}, {"name"}}},
        {"adSpot", {{"name", "position"}, {"yaw", "size"}}},
        {"inWorldAd", {{"name", "position"}, {"yaw", "size", "type", "maxDistance"}}},
    };
    return kinds;
}

// A bound as a person writes it: 0.8f is 0.800000011920929 as a double, which would refuse 0.8.
double AsWritten(float f) {
    char buf[32];
    // Seven significant digits drop the float's rounding tail: 0.1f is 0.100000001490116 as a
    // double, prints as 0.1, and reads back as the same double that 0.1 in the file gives.
    std::snprintf(buf, sizeof buf, "%.7g", f);
    return std::strtod(buf, nullptr);
}

// Reads the fields of one entry through the shared reader; the first refusal ends the read of
// the whole file (`ok()` turns false), so later checks never look at values that did not read.
class Entry {
public:
    // For an entry that is not an object ok_ stays false, so the reads guarded by ok() below are
    // skipped and return their starting values.
    explicit Entry(const engine::JsonReader& r) : r_(r) {
        if (r_.IsObject()) ok_ = true;
    }
    bool ok() const { return ok_ && r_.problems().empty(); }
    const engine::JsonReader& reader() const { return r_; }
    bool Fail(const std::string& what) const { return r_.Fail(what); }
    bool Has(const char* key) const { return r_.Has(key); }
    engine::JsonReader At(const char* key) const { return r_.Field(key); }
    void OnlyKeys(const std::set<std::string>& allowed) const {
        if (ok()) r_.OnlyKeys(allowed);
    }
    void Require(const char* key) const {
        if (ok()) r_.Require(key);
    }

    // Returns `lo` when nothing was read, so a caller that goes on calculating before it checks
    // ok() has a defined number.
    float Num(const char* key, float lo, float hi) const {
        float v = lo;
        if (ok() && r_.Require(key)) r_.Field(key).Number(AsWritten(lo), AsWritten(hi), v);
        return v;
    }
    // The range applies only to a value in the file; the fallback is returned as it is and may lie
    // outside it.
    float Num(const char* key, float lo, float hi, float fallback) const {
        return Has(key) ? Num(key, lo, hi) : fallback;
    }
    // The by-value parameter doubles as the result: Optional overwrites it when the key is there,
    // and otherwise the fallback comes back unchanged.
    int Int(const char* key, int lo, int hi, int fallback) const {
        if (ok()) r_.Optional(key, fallback, lo, hi);
        return fallback;
    }
    bool Bool(const char* key, bool fallback) const {
        if (ok()) r_.Optional(key, fallback);
        return fallback;
    }
    std::string Str(const char* key) const {
        std::string v;
        if (ok() && r_.Require(key)) r_.Field(key).Name(v);
        return v;
    }
    std::string Str(const char* key, const std::string& fallback) const { return Has(key) ? Str(key) : fallback; }
    engine::Vector3 Vec3(const char* key, float lo = -kWorld, float hi = kWorld) const {
        // Starting with three zeros keeps the indexing below valid when the read is skipped.
        std::vector<double> v{0, 0, 0};
        if (ok() && r_.Require(key)) r_.Field(key).Numbers(3, lo, hi, v);
        return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    }
    // A Vector2 here is a point on the floor plan, so its y holds the world z; CheckPlacements
    // builds its floor points the same way.
    engine::Vector2 Vec2(const char* key) const {
        std::vector<double> v{0, 0};
        if (ok() && r_.Require(key)) r_.Field(key).Numbers(2, -kWorld, kWorld, v);
        return {static_cast<float>(v[0]), static_cast<float>(v[1])};
    }
    // A size: every side above zero.
    engine::Vector3 Size(const char* key) const {
        const engine::Vector3 s = Vec3(key, 0, 100);
        // The range above includes 0 itself, so a flat side has to be refused separately.
        if (ok() && (s.x <= 0 || s.y <= 0 || s.z <= 0)) At(key).Fail("has a side of 0");
        return s;
    }
    // Takes three parts from 0 to 1; the file cannot set alpha, which is 1 for a colour that was
    // read.
    engine::Color Colour(const char* key, const engine::Color& fallback) const {
        if (!Has(key)) return fallback;
        std::vector<double> v{0, 0, 0};
        if (ok()) r_.Field(key).Numbers(3, 0, 1, v);
        return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), 1};
    }

private:
    engine::JsonReader r_;
    bool ok_ = false;
};

// The list `key` of the house (absent: empty when not required), an entry of it at a time, each
// named in messages by its own name when it has one.
template <class Read>
void ForEach(const engine::JsonReader& top, const char* key, bool required, std::size_t most, Read read) {
    // An earlier refusal anywhere in the house skips the whole section, which is why ParseHouse
    // can call this for one section after another without checking in between.
    if (!top.problems().empty() || (!required && !top.Has(key))) return;
    if (!top.Require(key) || !top.Field(key).IsList()) return;
    const engine::JsonReader list = top.Field(key);
    // The length is checked before any entry is read, so an overlong list costs no further work.
    if (list.value().size() > most) {
        list.Fail("holds " + std::to_string(list.value().size()) + " entries; a house has at most " +
                  std::to_string(most));
        return;
    }
    for (std::size_t i = 0; i < list.value().size() && top.problems().empty(); ++i) {
        engine::JsonReader item = list.Item(i);
        const nlohmann::json& v = item.value();
        // The type is tested first because get<std::string>() throws on a name that is, say, a
        // number; such an entry keeps its plain list label in messages.
        if (v.is_object() && v.contains("name") && v.at("name").is_string())
            item = item.Named(v.at("name").get<std::string>());
        read(Entry(item), i);
    }
}

HouseSettings ReadSettings(const engine::JsonReader& top) {
    HouseSettings s;
    if (!top.Has("settings")) return s;
    Entry e(top.Field("settings"));
    e.OnlyKeys({"missionCallDelay", "reverseDelay", "pathUpdateRate", "pathAlongMesh", "cullerCheckInterval",
                "cullerMaxDistance", "carSwitchDelay", "characterSpeed"});
    // Each setting passes its present value as the fallback, so the defaults live in HouseSettings
    // alone and a file needs to give only what it changes.
    s.missionCallDelay = e.Num("missionCallDelay", 0, 600, s.missionCallDelay);
    s.reverseDelay = e.Num("reverseDelay", 0, 600, s.reverseDelay);
    s.pathUpdateRate = e.Num("pathUpdateRate", 0.01f, 10, s.pathUpdateRate);
    s.pathAlongMesh = e.Bool("pathAlongMesh", s.pathAlongMesh);
    s.cullerCheckInterval = e.Num("cullerCheckInterval", 0.1f, 60, s.cullerCheckInterval);
    s.cullerMaxDistance = e.Num("cullerMaxDistance", 0, 10000, s.cullerMaxDistance);
    s.carSwitchDelay = e.Num("carSwitchDelay", 0, 10, s.carSwitchDelay);
    s.characterSpeed = e.Num("characterSpeed", 0.1f, 20, s.characterSpeed);
    return s;
}

HouseRoom ReadRoom(const Entry& e) {
    e.OnlyKeys({"name", "min", "max", "ceiling", "colour"});
    HouseRoom r;
    r.name = e.Str("name");
    r.min = e.Vec2("min");
    r.max = e.Vec2("max");
    // The comparison is strict on both axes: a room from (0, 0) to (4, 0) has no depth and is
    // refused. OnFloor needs min below max to find any point inside.
    if (e.ok() && (r.max.x <= r.min.x || r.max.y <= r.min.y)) e.Fail("has \"max\" not beyond \"min\" on both axes");
    // A room without the key gets 0, the same as one that writes 0, so the two cannot be told
    // apart later.
    r.ceiling = e.Num("ceiling", 0, 50, 0);
    r.colour = e.Colour("colour", r.colour);
    return r;
}

HouseWall ReadWall(const Entry& e) {
    e.OnlyKeys({"name", "from", "to", "height", "thickness", "climbable", "openings"});
    HouseWall w;
    w.name = e.Str("name");
    w.from = e.Vec2("from");
    w.to = e.Vec2("to");
    const bool alongX = w.from.y == w.to.y, alongZ = w.from.x == w.to.x;
    // Exactly one of the two must hold. From (0, 0) to (3, 2) neither does, so the wall is
    // diagonal; from (1, 1) to (1, 1) both do, so it has no length.
    if (e.ok() && alongX == alongZ) e.Fail("runs along neither the x nor the z axis (or has no length)");
    const float length = alongX ? std::fabs(w.to.x - w.from.x) : std::fabs(w.to.y - w.from.y);
    w.height = e.Num("height", 0.1f, 50);
    w.thickness = e.Num("thickness", 0.01f, 5, w.thickness);
    w.climbable = e.Bool("climbable", false);
    if (!e.ok() || !e.Has("openings") || !e.At("openings").IsList()) return w;
    const engine::JsonReader list = e.At("openings");
    for (std::size_t i = 0; i < list.value().size() && e.ok(); ++i) {
        Entry o(list.Item(i));
        o.OnlyKeys({"kind", "at", "width", "height", "sill"});
        HouseOpening op;
        op.kind = o.Str("kind");
        if (o.ok() && op.kind != "door" && op.kind != "window")
            o.At("kind").Fail("is door or window, not \"" + engine::ShownText(op.kind) + "\"");
        // The width is read before the position because it sets the position's range.
        op.width = o.Num("width", 0.1f, length);
        // "at" is the middle of the gap, measured from the wall's start, and the gap must stay
        // within the wall's ends. In a 4 m wall a door 1 m wide may sit from 0.5 to 3.5.
        op.at = o.Num("at", op.width * 0.5f, length - op.width * 0.5f);
        // A door's gap starts at the floor. The 0.9 fallback for a window is not held to the
        // wall's height, but on a wall too low for it the next line has no height left to accept.
        op.sill = op.kind == "window" ? o.Num("sill", 0, w.height, 0.9f) : 0;
        // The gap may not rise above the wall: at a height of 2.5 with a sill of 0.9, the opening
        // is at most 1.6 high.
        op.height = o.Num("height", 0.1f, w.height - op.sill);
        w.openings.push_back(op);
    }
    return w;
}

HouseSolid ReadSolid(const Entry& e, bool ramp) {
    // "slope" is an allowed key for ramps alone, so furniture that carries one is refused rather
    // than having it ignored.
    if (ramp)
        e.OnlyKeys({"name", "centre", "size", "yaw", "slope", "colour", "model"});
    else
        e.OnlyKeys({"name", "centre", "size", "yaw", "colour", "model"});
    HouseSolid s;
    s.name = e.Str("name");
    s.ramp = ramp;
    s.centre = e.Vec3("centre");
    s.size = e.Size("size");
    s.yaw = e.Num("yaw", -360, 360, 0);
    // Steeper than this the character package cannot climb it, nor the navigation mesh follow.
    if (ramp) s.slope = e.Num("slope", -40, 40);
    s.colour = e.Colour("colour", s.colour);
    s.model = e.Str("model", "");
    return s;
}

HouseObject ReadObject(const Entry& e, std::size_t index) {
    HouseObject o;
    // The place in the file's list, with which CheckPlacements later finds this entry again to
    // name it in an error.
    o.index = static_cast<int>(index);
    o.kind = e.Str("kind");
    // Without a readable kind there is no field list to check against, and a second message about
    // the kind would add nothing.
    if (!e.ok()) return o;
    const auto kind = Kinds().find(o.kind);
    if (kind == Kinds().end()) {
        e.At("kind").Fail("names no kind of object: \"" + engine::ShownText(o.kind) + "\"");
        return o;
    }
    std::set<std::string> allowed{"kind"};
    for (const std::string& f : kind->second.required) {
        e.Require(f.c_str());
        allowed.insert(f);
    }
    allowed.insert(kind->second.optional.begin(), kind->second.optional.end());
    e.OnlyKeys(allowed);
    // An object without a name takes its kind's, so two nameless catPoint entries are both
    // "catPoint"; ParseHouse compares only names written in the file.
    o.name = e.Str("name", o.kind);
    o.position = e.Vec3("position");
    o.yaw = e.Num("yaw", -360, 360, 0);
    // Without the key the object keeps HouseObject's own default size.
    if (e.Has("size")) o.size = e.Size("size");
    std::string text;
    if (o.kind == "pickable") {
        if (e.ok()) e.At("type").OneOf({"ordinary", "cigarette", "drink", "locked", "breakable"}, o.type);
        o.tag = e.Str("tag", "");
        o.pieces = e.Int("pieces", 1, 16, 4);
        // The fallback -1 lies outside the accepted 0 to 99, so no file can write it and it marks
        // an absent prop.
        o.prop = e.Int("prop", 0, 99, -1);
        o.model = e.Str("model", "");
    } else if (o.kind == "teleport") {
        o.target = e.Vec3("target");
    } else if (o.kind == "car") {
        o.vehicle = e.Int("vehicle", 0, 99, 0);
    } else if (o.kind == "catArea") {
        o.ride = e.Bool("ride", false);
    } else if (o.kind == "fleeing") {
        o.follow = e.Bool("follow", false);
        o.runDistance = e.Num("runDistance", 0.5f, 50, 6);
        o.radius = e.Num("radius", 0.5f, 50, 5);
    } else if (o.kind == "window") {
        // Whether the named object exists cannot be checked yet, since it may come later in the
        // list; CheckPlacements does that.
        o.character = e.Str("character", "");
    } else if (o.kind == "inWorldAd") {
        o.type = "board";
        if (e.ok() && e.Has("type")) e.At("type").OneOf({"board", "billboard", "screen"}, o.type);
        o.maxDistance = e.Num("maxDistance", 0, 1000, 80);
    } else if (o.kind == "shield" && e.ok()) {
        const engine::JsonReader tags = e.At("tags");
        if (!tags.IsList()) return o;
        if (tags.value().empty()) tags.Fail("takes a list of tags, not an empty one");
        // The loop stops at the first tag that does not read, and only tags that did read are
        // kept.
        for (std::size_t i = 0; i < tags.value().size() && e.ok(); ++i)
            if (tags.Item(i).Name(text)) o.tags.push_back(text);
    }
    return o;
}

HouseMission ReadMission(const Entry& e) {
    e.OnlyKeys({"text", "type", "timer", "breakTarget", "isdropMission", "requiredTag", "spawn", "pick", "drop",
                "zoneSize", "withItem"});
    HouseMission m;
    m.text = e.Str("text");
    // These names must match the OneOf list below: a name accepted there but absent here would
    // make types.at() throw.
    static const std::map<std::string, Missions::MissionType> types{
        {"PickAndDrop", Missions::MissionType::PickAndDrop},
        {"BreakMissions", Missions::MissionType::BreakMissions},
        {"BreakTV", Missions::MissionType::BreakTV}};
    std::string type;
    if (e.ok() && e.reader().Require("type")) e.At("type").OneOf({"PickAndDrop", "BreakMissions", "BreakTV"}, type);
    // Must come before the lookup, because `type` is still empty after a refusal and types.at()
    // would throw.
    if (!e.ok()) return m;
    MissionSetup& s = m.setup;
    s.type = types.at(type);
    s.timer = e.Num("timer", 1, 3600, s.timer);
    s.breakTarget = e.Int("breakTarget", 1, 100, s.breakTarget);
    // The default follows the type: true for PickAndDrop, false for the other two, unless the file
    // says otherwise.
    s.isdropMission = e.Bool("isdropMission", s.type == Missions::MissionType::PickAndDrop);
    s.requiredTag = e.Str("requiredTag", s.requiredTag);
    s.spawnPoint = e.Vec3("spawn");
    // The pick and drop points are required for this type alone; the other types need only the
    // spawn point read above.
    if (s.type == Missions::MissionType::PickAndDrop) {
        s.pickPoint = e.Vec3("pick");
        s.dropPoint = e.Vec3("drop");
        if (e.Has("zoneSize")) s.zoneSize = e.Size("zoneSize");
        s.withItem = e.Bool("withItem", true);
    }
    return m;
}

// Where the wall openings of `kind` leave a gap: the opening whose gap holds the floor point
// `p` (within the wall's thickness and a hand's breadth either side), or null.
const HouseOpening* OpeningAt(const std::vector<HouseWall>& walls, const std::string& kind, engine::Vector2 p) {
    constexpr float kSlack = 0.25f;  // metres either side of the wall's thickness
    for (const HouseWall& w : walls) {
        const bool alongX = w.from.y == w.to.y;
        const float across = alongX ? p.y - w.from.y : p.x - w.from.x;
        // A wall 0.2 thick accepts points up to 0.1 + 0.25 = 0.35 m from its centre line. Only the
        // floor point counts; the object's height is not looked at.
        if (std::fabs(across) > w.thickness * 0.5f + kSlack) continue;
        const float start = alongX ? w.from.x : w.from.y, end = alongX ? w.to.x : w.to.y;
        const float along = (alongX ? p.x : p.y) - start;
        // Openings are measured from the wall's "from" end, whichever way it runs. For a wall from
        // x = 5 to x = 1 and a point at x = 4, `along` is -1 and `d` becomes 1.
        const float d = end >= start ? along : -along;  // metres from the wall's start
        for (const HouseOpening& op : w.openings)
            if (op.kind == kind && std::fabs(d - op.at) <= op.width * 0.5f) return &op;
    }
    return nullptr;
}

// Room edges count as floor, so a point on the line between two adjoining rooms is not refused.
bool OnFloor(const HouseLayout& h, engine::Vector2 p) {
    for (const HouseRoom& r : h.rooms)
        if (p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y) return true;
    return false;
}

// Inside a piece of furniture's footprint (turned by its yaw): furniture is cut out of the
// navigation mesh.
const HouseSolid* InFurniture(const HouseLayout& h, engine::Vector2 p) {
    for (const HouseSolid& s : h.solids) {
        // Ramps share the solids list but do not count as furniture here, so a spawn point over a
        // ramp's footprint passes this test.
        if (s.ramp) continue;
        const float a = -s.yaw * 3.14159265f / 180.0f;
        const float dx = p.x - s.centre.x, dz = p.y - s.centre.z;
        const float lx = dx * std::cos(a) - dz * std::sin(a), lz = dx * std::sin(a) + dz * std::cos(a);
        // Strictly inside only: a point exactly on the edge of the footprint is accepted as clear.
        // The solid's height plays no part.
        if (std::fabs(lx) < s.size.x * 0.5f && std::fabs(lz) < s.size.z * 0.5f) return &s;
    }
    return nullptr;
}

// Objects by cube of the pile radius, so that counting an object's neighbours looks at the 27
// cubes around it only: the count stays linear in the objects however they are placed.
using PileCell = std::tuple<long, long, long>;
using PileCells = std::map<PileCell, std::vector<const HouseObject*>>;

PileCell CellOf(const engine::Vector3& p) {
    // Rounding down, rather than towards zero, keeps the cubes equally wide across the origin:
    // -0.5 radii falls in cube -1 and 0.5 radii in cube 0, where truncation would put both in 0.
    return {std::lround(std::floor(p.x / kHousePileRadius)), std::lround(std::floor(p.y / kHousePileRadius)),
            std::lround(std::floor(p.z / kHousePileRadius))};
}

// The cells point into `objects`, so that vector must not grow or change while they are in use.
PileCells Cells(const std::vector<HouseObject>& objects) {
    PileCells cells;
    for (const HouseObject& o : objects) cells[CellOf(o.position)].push_back(&o);
    return cells;
}

// Other objects within the pile radius of `o`, counted up to one past the allowed pile.
int Neighbours(const HouseObject& o, const PileCells& cells) {
    const auto [cx, cy, cz] = CellOf(o.position);
    int near = 0;
    // A cube's side equals the pile radius, so two points within that radius differ by at most one
    // cube on each axis and none is missed.
    for (long x = cx - 1; x <= cx + 1; ++x)
        for (long y = cy - 1; y <= cy + 1; ++y)
            for (long z = cz - 1; z <= cz + 1; ++z) {
                auto it = cells.find({x, y, z});
                if (it == cells.end()) continue;
                for (const HouseObject* other : it->second) {
                    // Compares addresses, not positions, so two objects on the very same spot
                    // still count each other. It needs `o` to be an element of the vector the
                    // cells were built from.
                    if (other == &o) continue;
                    const engine::Vector3 d{other->position.x - o.position.x, other->position.y - o.position.y,
                                            other->position.z - o.position.z};
                    // Squared distances avoid a square root, and an object exactly one radius away
                    // counts. The counter rises only when the distance test holds; stopping just
                    // past the limit keeps a crowded cube from being walked to its end for each
                    // object in it.
                    if (d.x * d.x + d.y * d.y + d.z * d.z <= kHousePileRadius * kHousePileRadius &&
                        ++near > kHouseMaxPile)
                        return near;
                }
            }
    return near;
}

// Checks between objects and the shell, once every entry has read: one spawn, on a floor and off
// the furniture; every door and window in an opening of its kind; a window's character exists;
// no pile of objects on one spot.
void CheckPlacements(const engine::JsonReader& list, const HouseLayout& h, const std::set<std::string>& names) {
    int spawns = 0;
    // Each comparison adds 1 or 0, so none and several are both caught by the test below.
    for (const HouseObject& o : h.objects) spawns += o.kind == "spawn";
    if (spawns != 1) {
        list.Fail("holds " + std::to_string(spawns) + " spawn points (one is needed)");
        return;
    }
    // Built once for all objects; building it again for each would make the check grow with the
    // square of their number.
    const PileCells cells = Cells(h.objects);
    for (const HouseObject& o : h.objects) {
        const engine::JsonReader e = list.Item(static_cast<std::size_t>(o.index)).Named(o.name);
        const engine::Vector2 floor{o.position.x, o.position.z};
        if (o.kind == "spawn" && !OnFloor(h, floor)) {
            e.Fail("places the player outside every room");
            return;
        }
        if (o.kind == "spawn")
            if (const HouseSolid* s = InFurniture(h, floor)) {
                e.Fail("places the player inside the furniture \"" + engine::ShownText(s->name) +
                       "\", off the navigation area");
                return;
            }
        // The kind has to match as well as the place: a door standing in a window's gap is
        // refused.
        if ((o.kind == "door" || o.kind == "window") && !OpeningAt(h.walls, o.kind, floor)) {
            e.Fail("is a " + o.kind + " in no wall's " + o.kind + " opening");
            return;
        }
        if (o.kind == "window" && !o.character.empty() && !names.count(o.character)) {
            e.Fail("names no character \"" + engine::ShownText(o.character) + "\"");
            return;
        }
        if (const int near = Neighbours(o, cells); near > kHouseMaxPile) {
            e.Fail("is piled with more than " + std::to_string(kHouseMaxPile) + " other objects within " +
                   engine::ShownNumber(kHousePileRadius) + " m of it");
            return;
        }
    }
}

}  // namespace

const std::vector<std::string>& HouseObjectKinds() {
    // Taken from the field table on the first call and kept, so the names come in the map's
    // alphabetical order and the returned reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, fields] : Kinds()) v.push_back(name);
        return v;
    }();
    return names;
}

std::optional<HouseLayout> ParseHouse(const std::string& text, std::string& error) {
    // Checked before parsing, so an oversized text never reaches the JSON parser.
    if (text.size() > kHouseMaxFileBytes) {
        error = "is " + std::to_string(text.size()) + " bytes; a house file has at most " +
                std::to_string(kHouseMaxFileBytes);
        return std::nullopt;
    }
    const std::optional<json> root = engine::ParseJsonObject(text, error);
    if (!root) return std::nullopt;
    engine::JsonProblems problems;
    const engine::JsonReader top(*root, problems, "the house");
    HouseLayout h;
    int format = 1;
    // Only format 1 is accepted, and a file without the key counts as format 1.
    if (top.OnlyKeys({"format", "settings", "rooms", "walls", "furniture", "ramps", "objects", "missions"}))
        top.Optional("format", format, 1, 1);
    // Unlike ForEach, ReadSettings does not look for earlier problems before it starts, so the
    // check is made here.
    if (problems.empty()) h.settings = ReadSettings(top);
    ForEach(top, "rooms", true, kHouseMaxRooms, [&](const Entry& e, std::size_t) { h.rooms.push_back(ReadRoom(e)); });
    ForEach(top, "walls", false, kHouseMaxWalls, [&](const Entry& e, std::size_t) { h.walls.push_back(ReadWall(e)); });
    ForEach(top, "furniture", false, kHouseMaxSolids,
            [&](const Entry& e, std::size_t) { h.solids.push_back(ReadSolid(e, false)); });
    // Ramps join the furniture in one vector, told apart by their `ramp` flag. The limit applies
    // to each list separately, so the vector can hold up to twice kHouseMaxSolids.
    ForEach(top, "ramps", false, kHouseMaxSolids,
            [&](const Entry& e, std::size_t) { h.solids.push_back(ReadSolid(e, true)); });
    std::set<std::string> names;
    ForEach(top, "objects", true, kHouseMaxObjects, [&](const Entry& e, std::size_t i) {
        HouseObject o = ReadObject(e, i);
        // Windows name their character and scenarios find objects by name: names are unique.
        if (e.ok() && e.Has("name") && !names.insert(o.name).second)
            e.Fail("is a second object named \"" + engine::ShownText(o.name) + "\"");
        // Added even when refused, which does no harm because the layout is not returned once
        // there is a problem.
        h.objects.push_back(std::move(o));
    });
    // Needs the rooms, walls, solids and all object names in place, and runs only when they read
    // without a problem, since it looks the entries up again by index.
    if (problems.empty()) CheckPlacements(top.Field("objects"), h, names);
    ForEach(top, "missions", true, kHouseMaxMissions,
            [&](const Entry& e, std::size_t) { h.missions.push_back(ReadMission(e)); });
    // ForEach accepts an empty list, so this needs its own test. Empty rooms or objects are caught
    // by CheckPlacements instead, as the one spawn point would have no floor or be absent.
    if (problems.empty() && h.missions.empty()) top.Field("missions").Fail("is empty; a house has a mission");
    if (!problems.empty()) {
        error = problems.first();
        return std::nullopt;
    }
    return h;
}

std::optional<HouseLayout> LoadHouse(const std::filesystem::path& file) {
    // The size limit is given here for the file, while ParseHouse checks it again because it can
    // also be called with text directly.
    return LoadContent(file, kHouseMaxFileBytes, "House", "a house file", ParseHouse);
}

std::filesystem::path DefaultContentDir() {
    // The variable wins over every other place and is returned without checking that the directory
    // exists; set but empty, it counts as unset.
    if (const char* d = std::getenv("MISCHIEF_CONTENT_DIR"); d && *d) return d;
    // With an error code passed in, is_directory answers false for a path it cannot examine
    // instead of throwing.
    std::error_code ec;
    if (engine::Engine* e = engine::Engine::TryCurrent(); e && !e->settings().configDir.empty()) {
        // The content directory is looked for next to the configuration directory: /game/config
        // leads to /game/content.
        const std::filesystem::path beside = e->settings().configDir.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    if (std::filesystem::is_directory("content", ec)) return "content";
#ifdef MISCHIEF_INSTALLED_CONTENT_DIR
    // An installed game: <prefix>/bin/mischief reads <prefix>/share/mischief/content.
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
        // Joined to the directory that holds the running binary, not the working directory, so the
        // game can be started from anywhere. lexically_normal() folds any ".." in the text of the
        // path without reading the disk.
        auto installed = (exe.parent_path() / MISCHIEF_INSTALLED_CONTENT_DIR).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
#ifdef MISCHIEF_SOURCE_CONTENT_DIR
    if (std::filesystem::is_directory(MISCHIEF_SOURCE_CONTENT_DIR, ec)) return MISCHIEF_SOURCE_CONTENT_DIR;
#endif
    // No candidate was found, so the caller gets a relative path that may not exist and must
    // expect loading from it to fail.
    return "content";
}

}  // namespace scenes
