/*
 * Turns the text of a house JSON file into a HouseLayout, or refuses the whole file with one
 * message that names the entry at fault. LoadHouse reads the bytes and hands them to ParseHouse,
 * which takes the lists in a fixed order and gives each element, wrapped in an Entry, to the
 * matching Read function. A failed check throws a Refusal, which ParseHouse catches and turns into
 * its error text, so a caller gets a complete layout or none. The table in Kinds() decides which
 * object kinds exist and which fields they accept, and DefaultContentDir picks the folder for
 * content separately from the parsing.
 */
#include "scenes/HouseFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace scenes {

using nlohmann::json;

namespace {

// The limit holds for each coordinate on its own and includes the bound, so [500, 0, -500] is
// accepted and [500.1, 0, 0] is refused.
constexpr float kWorld = 500;  // metres: anything placed farther out is a typing error

// The fields each kind of placed object reads: required, then optional.
struct KindFields {
    std::vector<std::string> required;
    std::vector<std::string> optional;
};

// A field listed here is merely allowed; ReadObject must also read it into the HouseObject, or its
// value is dropped without a message. "kind" itself is absent because ReadObject adds it for every
// entry. "position" must stay required for each kind, since ReadObject reads it unconditionally.
const std::map<std::string, KindFields>& Kinds() {
    static const std::map<std::string, KindFields> kinds{
        {"spawn", {{"position"}, {"name", "yaw"}}},
        {"pickable", {{"name", "position", "type"}, {"tag", "pieces", "prop"}}},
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

// A failed read: the message already names the entry.
struct Refusal {
    // ParseHouse catches this type and no other. The readers therefore test a JSON value's type
    // before converting it: a failed conversion would throw the library's own exception straight
    // past that catch.
    std::string what;
};

// Reads the fields of one entry, naming it in every refusal.
class Entry {
public:
    // Keeps a reference to the JSON value, so the parsed document must outlive the Entry. Fail is
    // usable in the constructor body because where_ is already set by then.
    Entry(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) Fail("is not an object");
    }
    const std::string& where() const { return where_; }
    [[noreturn]] void Fail(const std::string& what) const { throw Refusal{where_ + ": " + what}; }

    // A null value counts as absent: "yaw": null gives the fallback, and a required field set to
    // null is refused as missing.
    bool Has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }
    const json& At(const char* key) const {
        if (!Has(key)) Fail(std::string("missing field \"") + key + "\"");
        return j_.at(key);
    }
    // Every key must be one the entry's kind reads: a misspelt key would otherwise be ignored.
    void OnlyKeys(const std::set<std::string>& allowed) const {
        // Goes by the key alone, so an unknown key is refused even when its value is null.
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!allowed.count(it.key())) Fail("unknown field \"" + it.key() + "\"");
    }
    float Num(const char* key, float lo, float hi) const {
        const json& v = At(key);
        if (!v.is_number()) Fail(std::string("field \"") + key + "\" is not a number");
        // The range is tested on the double, before narrowing to float. The finite test is needed
        // as well, because comparisons with NaN are false and would let it through both bounds.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "field \"" << key << "\" = " << v.dump() << " is out of range [" << lo << ", " << hi << "]";
            Fail(s.str());
        }
        return static_cast<float>(d);
    }
    // The fallback is returned without a range check; a value that is present still has to pass.
    float Num(const char* key, float lo, float hi, float fallback) const {
        return Has(key) ? Num(key, lo, hi) : fallback;
    }
    // The fallback may lie outside the range on purpose, as with "prop", where -1 cannot come from
    // the file and so marks a field left out.
    int Int(const char* key, int lo, int hi, int fallback) const {
        if (!Has(key)) return fallback;
        const float f = Num(key, static_cast<float>(lo), static_cast<float>(hi));
        // Tests the value and not how it is written: 4 and 4.0 both pass, 4.5 is refused.
        if (std::floor(f) != f) Fail(std::string("field \"") + key + "\" is not a whole number");
        return static_cast<int>(f);
    }
    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        // Numbers are not converted, so 0 or 1 in place of false or true is refused.
        if (!At(key).is_boolean()) Fail(std::string("field \"") + key + "\" is not true or false");
        return At(key).get<bool>();
    }
    std::string Str(const char* key) const {
        const json& v = At(key);
        // The type test comes first, since asking a non-text value for a string would throw the
        // library's exception instead of a Refusal.
        if (!v.is_string() || v.get<std::string>().empty()) Fail(std::string("field \"") + key + "\" is not a text");
        return v.get<std::string>();
    }
    std::string Str(const char* key, const std::string& fallback) const { return Has(key) ? Str(key) : fallback; }
    std::vector<float> Nums(const char* key, std::size_t n, float lo, float hi) const {
        const json& v = At(key);
        // The count must match exactly; extra numbers are refused rather than cut off.
        if (!v.is_array() || v.size() != n)
            Fail(std::string("field \"") + key + "\" is not a list of " + std::to_string(n) + " numbers");
        std::vector<float> out;
        for (const json& x : v) {
            // One bad element refuses the whole list. The order of the conditions matters: get is
            // reached only once the element is known to be a number.
            if (!x.is_number() || !std::isfinite(x.get<double>()) || x.get<double>() < lo || x.get<double>() > hi) {
                std::ostringstream s;
                s << "field \"" << key << "\" holds " << x.dump() << ", outside [" << lo << ", " << hi << "]";
                Fail(s.str());
            }
            out.push_back(x.get<float>());
        }
        return out;
    }
    engine::Vector3 Vec3(const char* key, float lo = -kWorld, float hi = kWorld) const {
        const auto v = Nums(key, 3, lo, hi);
        return {v[0], v[1], v[2]};
    }
    engine::Vector2 Vec2(const char* key) const {
        const auto v = Nums(key, 2, -kWorld, kWorld);
        return {v[0], v[1]};
    }
    // A size: every side above zero.
    engine::Vector3 Size(const char* key) const {
        const engine::Vector3 s = Vec3(key, 0, 100);
        // The range given to Vec3 includes 0, so zero sides need this separate test. [2, 0, 1]
        // passes the range and is refused here.
        if (s.x <= 0 || s.y <= 0 || s.z <= 0) Fail(std::string("field \"") + key + "\" has a side of 0");
        return s;
    }
    // Three parts from 0 to 1; the alpha is fixed at 1 and a fourth number is refused.
    engine::Color Colour(const char* key, const engine::Color& fallback) const {
        if (!Has(key)) return fallback;
        const auto v = Nums(key, 3, 0, 1);
        return {v[0], v[1], v[2], 1};
    }

private:
    const json& j_;
    std::string where_;
};

// Makes the label used in messages, such as objects[3] "lamp", counting from 0. It runs before
// Entry has checked the element, so it must itself cope with one that is not an object or whose
// name is not a text.
std::string Where(const char* list, std::size_t i, const json& j) {
    std::string w = std::string(list) + "[" + std::to_string(i) + "]";
    if (j.is_object() && j.contains("name") && j.at("name").is_string())
        w += " \"" + j.at("name").get<std::string>() + "\"";
    return w;
}

const json& List(const json& root, const char* key, bool required) {
    // Static because the function returns a reference, which must stay valid when the list is
    // absent.
    static const json empty = json::array();
    // Unlike Entry::Has, this treats a null list as present, so it is refused as not being a list.
    if (!root.contains(key)) {
        if (required) throw Refusal{std::string("missing list \"") + key + "\""};
        return empty;
    }
    const json& v = root.at(key);
    if (!v.is_array()) throw Refusal{std::string("\"") + key + "\" is not a list"};
    return v;
}

HouseSettings ReadSettings(const json& root) {
    // Starts from the struct's own defaults and passes each one as the fallback, so a field left
    // out keeps its default and so does a file without settings.
    HouseSettings s;
    if (!root.contains("settings")) return s;
    Entry e(root.at("settings"), "settings");
    e.OnlyKeys({"missionCallDelay", "reverseDelay", "pathUpdateRate", "pathAlongMesh", "cullerCheckInterval",
                "cullerMaxDistance", "carSwitchDelay", "characterSpeed"});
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
    // Rejects flat rooms as well as reversed ones: min [0, 0] with max [4, 3] passes, while max
    // [4, 0] is refused. The second number is the z axis of the floor plan, held in the vector's
    // y.
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) e.Fail("\"max\" is not beyond \"min\" on both axes");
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
    // Equal flags mean both false for a slanted wall, or both true for one without length. From
    // [0, 2] to [5, 2] only alongX is true, and the length is 5.
    if (alongX == alongZ) e.Fail("runs along neither the x nor the z axis (or has no length)");
    const float length = alongX ? std::fabs(w.to.x - w.from.x) : std::fabs(w.to.y - w.from.y);
    w.height = e.Num("height", 0.1f, 50);
    w.thickness = e.Num("thickness", 0.01f, 5, w.thickness);
    w.climbable = e.Bool("climbable", false);
    if (e.Has("openings")) {
        const json& list = e.At("openings");
        if (!list.is_array()) e.Fail("\"openings\" is not a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry o(list[i], e.where() + " openings[" + std::to_string(i) + "]");
            o.OnlyKeys({"kind", "at", "width", "height", "sill"});
            HouseOpening op;
            op.kind = o.Str("kind");
            if (op.kind != "door" && op.kind != "window") o.Fail("unknown opening kind \"" + op.kind + "\"");
            // Width is read before "at" because it sets that range.
            op.width = o.Num("width", 0.1f, length);
            // "at" is the opening's centre along the wall, kept half a width from both ends. On a
            // wall 5 long, an opening 1 wide may sit from 0.5 to 4.5, and one 5 wide only at 2.5.
            op.at = o.Num("at", op.width * 0.5f, length - op.width * 0.5f);
            // A door's sill is 0 whatever the entry holds. The window default of 0.9 is not
            // checked against the wall, but the height check below catches a wall too low for it.
            op.sill = op.kind == "window" ? o.Num("sill", 0, w.height, 0.9f) : 0;
            // The opening must end at or below the wall's top: a wall 2.5 high with a sill of 0.9
            // leaves at most 1.6. When less than the minimum remains, the range is empty and every
            // height is refused.
            op.height = o.Num("height", 0.1f, w.height - op.sill);
            w.openings.push_back(op);
        }
    }
    return w;
}

HouseSolid ReadSolid(const Entry& e, bool ramp) {
    // "slope" is a known key for ramps alone, so furniture that carries one is refused instead of
    // being silently laid flat.
    if (ramp)
        e.OnlyKeys({"name", "centre", "size", "yaw", "slope", "colour"});
    else
        e.OnlyKeys({"name", "centre", "size", "yaw", "colour"});
    HouseSolid s;
    s.name = e.Str("name");
    s.ramp = ramp;
    s.centre = e.Vec3("centre");
    s.size = e.Size("size");
    s.yaw = e.Num("yaw", -360, 360, 0);
    // Steeper than this the character package cannot climb it, nor the navigation mesh follow.
    if (ramp) s.slope = e.Num("slope", -40, 40);
    s.colour = e.Colour("colour", s.colour);
    return s;
}

HouseObject ReadObject(const Entry& e, std::size_t index) {
    HouseObject o;
    // The position in the "objects" list, which ParseHouse uses later to rebuild the entry's
    // label.
    o.index = static_cast<int>(index);
    o.kind = e.Str("kind");
    const auto kind = Kinds().find(o.kind);
    if (kind == Kinds().end()) e.Fail("unknown kind \"" + o.kind + "\"");
    std::set<std::string> allowed{"kind"};
    for (const std::string& f : kind->second.required) {
        // Called for its refusal; the value is dropped here and read below. Missing fields are
        // thus reported before unknown ones.
        e.At(f.c_str());
        allowed.insert(f);
    }
    allowed.insert(kind->second.optional.begin(), kind->second.optional.end());
    e.OnlyKeys(allowed);
    // An object without a name takes its kind as name, so several may share "catPoint". Uniqueness
    // is checked in ParseHouse for names the file gives.
    o.name = e.Str("name", o.kind);
    o.position = e.Vec3("position");
    // Kinds that do not list "yaw" get 0 here, since OnlyKeys has already refused the key for
    // them.
    o.yaw = e.Num("yaw", -360, 360, 0);
    // Required sizes were checked above, so absence here means the kind may omit it, and the
    // struct's default stays.
    if (e.Has("size")) o.size = e.Size("size");
    if (o.kind == "pickable") {
        o.type = e.Str("type");
        static const std::set<std::string> types{"ordinary", "cigarette", "drink", "locked", "breakable"};
        if (!types.count(o.type)) e.Fail("unknown pickable type \"" + o.type + "\"");
        o.tag = e.Str("tag", "");
        o.pieces = e.Int("pieces", 1, 16, 4);
        o.prop = e.Int("prop", 0, 99, -1);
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
        o.character = e.Str("character", "");
    } else if (o.kind == "inWorldAd") {
        o.type = e.Str("type", "board");
        static const std::set<std::string> types{"board", "billboard", "screen"};
        if (!types.count(o.type)) e.Fail("unknown in-world ad type \"" + o.type + "\"");
        o.maxDistance = e.Num("maxDistance", 0, 1000, 80);
    } else if (o.kind == "shield") {
        const json& tags = e.At("tags");
        // An empty list is refused too. Tags are kept in file order, and repeated ones are kept.
        if (!tags.is_array() || tags.empty()) e.Fail("field \"tags\" is not a list of tags");
        for (const json& t : tags) {
            if (!t.is_string() || t.get<std::string>().empty()) e.Fail("field \"tags\" holds " + t.dump());
            o.tags.push_back(t.get<std::string>());
        }
    }
    return o;
}

HouseMission ReadMission(const Entry& e) {
    e.OnlyKeys({"text", "type", "timer", "breakTarget", "isdropMission", "requiredTag", "spawn", "pick", "drop",
                "zoneSize", "withItem"});
    HouseMission m;
    m.text = e.Str("text");
    const std::string type = e.Str("type");
    // The text must match exactly, including capitals.
    static const std::map<std::string, Missions::MissionType> types{
        {"PickAndDrop", Missions::MissionType::PickAndDrop},
        {"BreakMissions", Missions::MissionType::BreakMissions},
        {"BreakTV", Missions::MissionType::BreakTV}};
    const auto t = types.find(type);
    if (t == types.end()) e.Fail("unknown mission type \"" + type + "\"");
    MissionSetup& s = m.setup;
    s.type = t->second;
    s.timer = e.Num("timer", 1, 3600, s.timer);
    s.breakTarget = e.Int("breakTarget", 1, 100, s.breakTarget);
    // The fallback depends on the type, which therefore has to be set first: true for PickAndDrop,
    // false for the other two.
    s.isdropMission = e.Bool("isdropMission", s.type == Missions::MissionType::PickAndDrop);
    s.requiredTag = e.Str("requiredTag", s.requiredTag);
    s.spawnPoint = e.Vec3("spawn");
    // "pick" and "drop" are required for this type, and the four fields here are read for no
    // other; elsewhere the setup keeps its defaults.
    if (s.type == Missions::MissionType::PickAndDrop) {
        s.pickPoint = e.Vec3("pick");
        s.dropPoint = e.Vec3("drop");
        if (e.Has("zoneSize")) s.zoneSize = e.Size("zoneSize");
        s.withItem = e.Bool("withItem", true);
    }
    return m;
}

}  // namespace

const std::vector<std::string>& HouseObjectKinds() {
    // Built once from Kinds(), so the two cannot drift apart. The names come out sorted, because
    // the map is.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, fields] : Kinds()) v.push_back(name);
        return v;
    }();
    return names;
}

std::optional<HouseLayout> ParseHouse(const std::string& text, std::string& error) {
    // The false turns off parse exceptions; broken text gives a discarded value, tested next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        HouseLayout h;
        Entry top(root, "house");
        top.OnlyKeys({"format", "settings", "rooms", "walls", "furniture", "ramps", "objects", "missions"});
        // A file without "format" counts as format 1; any other number fails the range 1 to 1.
        if (top.Int("format", 1, 1, 1) != 1) top.Fail("unknown format");
        h.settings = ReadSettings(root);
        const json& rooms = List(root, "rooms", true);
        for (std::size_t i = 0; i < rooms.size(); ++i)
            h.rooms.push_back(ReadRoom(Entry(rooms[i], Where("rooms", i, rooms[i]))));
        const json& walls = List(root, "walls", false);
        for (std::size_t i = 0; i < walls.size(); ++i)
            h.walls.push_back(ReadWall(Entry(walls[i], Where("walls", i, walls[i]))));
        // Furniture and ramps share h.solids, furniture first, and the flag passed to ReadSolid
        // tells them apart.
        const json& furniture = List(root, "furniture", false);
        for (std::size_t i = 0; i < furniture.size(); ++i)
            h.solids.push_back(ReadSolid(Entry(furniture[i], Where("furniture", i, furniture[i])), false));
        const json& ramps = List(root, "ramps", false);
        for (std::size_t i = 0; i < ramps.size(); ++i)
            h.solids.push_back(ReadSolid(Entry(ramps[i], Where("ramps", i, ramps[i])), true));
        const json& objects = List(root, "objects", true);
        std::set<std::string> names;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Entry e(objects[i], Where("objects", i, objects[i]));
            HouseObject o = ReadObject(e, i);
            // Windows name their character and scenarios find objects by name: names are unique.
            if (e.Has("name") && !names.insert(o.name).second) e.Fail("a second object named \"" + o.name + "\"");
            h.objects.push_back(std::move(o));
        }
        int spawns = 0;
        // The comparison adds 1 for each spawn; none and two are both refused.
        for (const HouseObject& o : h.objects) spawns += o.kind == "spawn";
        if (spawns != 1) throw Refusal{"objects: " + std::to_string(spawns) + " spawn points (one is needed)"};
        // A second pass, run once names is complete, because a window may name an object that
        // comes later in the list.
        for (const HouseObject& o : h.objects)
            if (o.kind == "window" && !o.character.empty() && !names.count(o.character))
                throw Refusal{
                    Where("objects", static_cast<std::size_t>(o.index), objects[static_cast<std::size_t>(o.index)]) +
                    ": no character named \"" + o.character + "\""};
        const json& missions = List(root, "missions", true);
        for (std::size_t i = 0; i < missions.size(); ++i)
            h.missions.push_back(ReadMission(Entry(missions[i], Where("missions", i, missions[i]))));
        // A present but empty list passes List, so it needs its own test.
        if (h.missions.empty()) throw Refusal{"missions: the list is empty"};
        return h;
    } catch (const Refusal& r) {
        // Whatever was read so far is discarded with h. The message is handed back rather than
        // logged, which lets LoadHouse add the file's path.
        error = r.what;
        return std::nullopt;
    }
}

std::optional<HouseLayout> LoadHouse(const std::filesystem::path& file) {
    // Binary mode passes the bytes to the parser unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("House: cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto house = ParseHouse(ss.str(), error);
    // An empty file also ends here, as text that is not a JSON object.
    if (!house) engine::Debug::LogError("House: " + file.string() + " refused: " + error);
    return house;
}

std::filesystem::path DefaultContentDir() {
    // A non-empty variable wins over every other place and is returned without checking that the
    // folder exists.
    if (const char* d = std::getenv("MISCHIEF_CONTENT_DIR"); d && *d) return d;
    // With an error code, a path that cannot be examined counts as no directory and the search
    // moves on; the overload without it would throw.
    std::error_code ec;
    // Works without a running engine as well: a null pointer skips this step.
    if (engine::Engine* e = engine::Engine::TryCurrent(); e && !e->settings().configDir.empty()) {
        // The folder next to the configuration folder: game/config leads to game/content.
        const std::filesystem::path beside = e->settings().configDir.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    if (std::filesystem::is_directory("content", ec)) return "content";
#ifdef MISCHIEF_INSTALLED_CONTENT_DIR
    // An installed game: <prefix>/bin/mischief reads <prefix>/share/mischief/content.
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
        auto installed = (exe.parent_path() / MISCHIEF_INSTALLED_CONTENT_DIR).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
#ifdef MISCHIEF_SOURCE_CONTENT_DIR
    if (std::filesystem::is_directory(MISCHIEF_SOURCE_CONTENT_DIR, ec)) return MISCHIEF_SOURCE_CONTENT_DIR;
#endif
    // Reached when no candidate was a directory, so this folder may not exist; LoadHouse then logs
    // that it cannot read the file.
    return "content";
}

}  // namespace scenes
