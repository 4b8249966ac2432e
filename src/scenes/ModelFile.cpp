/*
 * Turns JSON text into a library of shared, read-only models and hangs a chosen model on a game
 * object. ParseModels checks the size, parses the text and hands each entry to ReadModel, which
 * reads its parts through ReadPart and ReadShape. Those readers share one problem list, and a
 * single entry in it discards the whole library. Models join the library in file order, so a part
 * can use a model that stands above its own. LoadModels turns a refusal into a log line and an
 * empty library, and AddModelLook later fits a found model into a box.
 */
#include "scenes/ModelFile.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonReader.h"
#include "platform/render/ModelRenderer.h"
#include "scenes/HouseFile.h"

namespace scenes {

using engine::JsonReader;
using engine::Vector3;

namespace {

constexpr double kReach = 20;  // metres from a model's centre: no piece of furniture is larger

// A missing key succeeds and leaves `out` as the caller set it, so a field that must be present
// needs Require first, as ReadShape does for "size".
bool Vec3(const JsonReader& e, const char* key, double lo, double hi, Vector3& out) {
    if (!e.Has(key)) return true;
    std::vector<double> v{0, 0, 0};
    if (!e.Field(key).Numbers(3, lo, hi, v)) return false;
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    return true;
}

// The two keys work separately, on top of what `out` already holds. In a red model, a part with
// only "alpha" 0.5 stays red at half alpha; a part with only "colour" keeps the model's alpha.
bool Colour(const JsonReader& e, engine::Color& out) {
    if (e.Has("colour")) {
        std::vector<double> v{0, 0, 0};
        if (!e.Field("colour").Numbers(3, 0, 1, v)) return false;
        out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), out.a};
    }
    return e.Optional("alpha", out.a, 0.0, 1.0);
}

bool ReadShape(const JsonReader& e, engine::Shape& s) {
    static const std::map<std::string, engine::ShapeType> kinds{
        {"box", engine::ShapeType::Box},       {"cylinder", engine::ShapeType::Cylinder},
        {"sphere", engine::ShapeType::Sphere}, {"capsule", engine::ShapeType::Capsule},
        {"torus", engine::ShapeType::Torus},   {"lathe", engine::ShapeType::Lathe}};
    std::string kind;
    // This list and the keys of `kinds` must stay the same: a word accepted here but absent from
    // the map would make at() throw.
    if (!e.Field("shape").OneOf({"box", "cylinder", "sphere", "capsule", "torus", "lathe"}, kind)) return false;
    s.type = kinds.at(kind);
    // A lathe is described by its profile points and needs no "size"; the other kinds need a size
    // and no profile. Both numbers of a point lie between 0 and kReach.
    if (s.type == engine::ShapeType::Lathe) {
        if (!e.Require("profile") || !e.Field("profile").IsList()) return false;
        const JsonReader list = e.Field("profile");
        for (std::size_t i = 0; i < list.value().size(); ++i) {
            std::vector<double> p{0, 0};
            if (!list.Item(i).Numbers(2, 0, kReach, p)) return false;
            s.profile.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
        }
    } else if (!e.Require("size") || !Vec3(e, "size", 0, kReach, s.size)) {
        return false;
    }
    if (!e.Optional("round", s.round, 0.0, kReach) || !e.Optional("segments", s.segments, 3, 64) ||
        !e.Optional("taper", s.taper, 0.0, 4.0))
        return false;
    // Comes last because it judges the shape as a whole, once size or profile, rounding, segments
    // and taper are all filled in.
    if (const std::string problem = engine::ShapeProblem(s); !problem.empty()) return e.Fail(problem);
    return true;
}

// One entry of a model's parts: a shape of its own, or every part of an earlier model placed as
// one (the wheels of a car).
bool ReadPart(const JsonReader& e, const ModelLibrary& earlier, const engine::Color& fallback,
              std::vector<engine::ModelPart>& parts) {
    if (!e.IsObject()) return false;
    const bool uses = e.Has("model");
    // An entry that uses a model may only name, move and turn it. A colour or size there is
    // refused as an unknown key.
    if (uses ? !e.OnlyKeys({"name", "model", "position", "rotation"})
             : !e.OnlyKeys({"name", "shape", "size", "position", "rotation", "round", "segments", "taper", "profile",
                            "colour", "alpha"}))
        return false;
    Vector3 position, euler;
    std::string name;
    if (!e.Optional("name", name) || !Vec3(e, "position", -kReach, kReach, position) ||
        !Vec3(e, "rotation", -360, 360, euler))
        return false;
    const engine::Quaternion rotation = engine::Quaternion::Euler(euler);
    if (uses) {
        std::string other;
        if (!e.Field("model").Name(other)) return false;
        const auto model = earlier.Find(other);
        if (!model) return e.Field("model").Fail("names no model above it: \"" + engine::ShownText(other) + "\"");
        // Each part is copied, so the earlier model stays as it was. With no rotation, an entry at
        // (1, 0, 0) puts a part from (0, 0.3, 0) at (1, 0.3, 0). An entry named "front" renames
        // its part "tyre" to "front.tyre"; without a name the part keeps its own.
        for (engine::ModelPart p : model->parts()) {
            p.position = position + rotation * p.position;
            // The entry's rotation stands on the left, so it turns the part after the part's own
            // rotation; swapped, a part already turned would end up facing the wrong way.
            p.rotation = rotation * p.rotation;
            if (!name.empty()) p.name = name + "." + p.name;
            parts.push_back(std::move(p));
        }
        return true;
    }
    if (!e.Require("shape")) return false;
    engine::ModelPart p;
    // The number counts the parts made so far, not the entries: after one entry that brought in
    // four parts, an unnamed shape is called "part4".
    p.name = name.empty() ? "part" + std::to_string(parts.size()) : name;
    p.position = position;
    p.rotation = rotation;
    p.colour = fallback;
    if (!ReadShape(e, p.shape) || !Colour(e, p.colour)) return false;
    parts.push_back(std::move(p));
    return true;
}

bool ReadModel(const JsonReader& e, ModelLibrary& lib, std::set<std::string>& names) {
    if (!e.IsObject() || !e.OnlyKeys({"name", "colour", "parts"}) || !e.Require("name") || !e.Require("parts"))
        return false;
    std::string name;
    if (!e.Field("name").Name(name)) return false;
    // The set is what catches a duplicate, since ModelLibrary::Add would silently replace the
    // first model of that name.
    if (!names.insert(name).second) return e.Fail("is a second model named \"" + engine::ShownText(name) + "\"");
    engine::Color colour = engine::Color::white();
    if (!Colour(e, colour)) return false;
    const JsonReader list = e.Field("parts");
    if (!list.IsList()) return false;
    // MakePickable takes the colour of parts().front(), which needs at least one part.
    if (list.value().empty()) return list.Fail("is empty; a model has a part");
    std::vector<engine::ModelPart> parts;
    for (std::size_t i = 0; i < list.value().size(); ++i) {
        if (!ReadPart(list.Item(i), lib, colour, parts)) return false;
        // Checked after each entry because one entry can bring in a whole model. The list can
        // reach 128 parts, 64 plus 64, before it is refused.
        if (parts.size() > kModelMaxParts)
            return list.Fail("makes more than " + std::to_string(kModelMaxParts) + " parts; a model has at most that");
    }
    // Added only after its parts are read, so a model cannot name itself and no cycle can form.
    lib.Add(std::make_shared<const engine::Model>(name, std::move(parts)));
    return true;
}

}  // namespace

std::shared_ptr<const engine::Model> ModelLibrary::Find(const std::string& name) const {
    auto it = models_.find(name);
    return it == models_.end() ? nullptr : it->second;
}

// The log line does not replace the result: null still comes back, and the caller has to choose
// its own plain look.
std::shared_ptr<const engine::Model> ModelLibrary::Need(const std::string& name, const std::string& user) const {
    auto m = Find(name);
    // An empty library was refused or missing when it was read, and said so then.
    if (!m && !models_.empty())
        engine::Debug::LogError("Models: " + user + " names no model \"" + engine::ShownText(name) +
                                "\"; it is drawn as a plain box");
    return m;
}

void ModelLibrary::Add(std::shared_ptr<const engine::Model> m) {
    const std::string name = m->name();
    models_[name] = std::move(m);
}

std::optional<ModelLibrary> ParseModels(const std::string& text, std::string& error) {
    // Comes before parsing, so a text above 4,194,304 bytes costs no parse.
    if (text.size() > kModelMaxFileBytes) {
        error = "is " + std::to_string(text.size()) + " bytes; a models file has at most " +
                std::to_string(kModelMaxFileBytes);
        return std::nullopt;
    }
    const std::optional<nlohmann::json> root = engine::ParseJsonObject(text, error);
    if (!root) return std::nullopt;
    engine::JsonProblems problems;
    const JsonReader top(*root, problems, "the models");
    ModelLibrary lib;
    // A file without "format" counts as format 1, the one value accepted.
    int format = 1;
    if (top.OnlyKeys({"format", "models"}) && top.Optional("format", format, 1, 1) && top.Require("models") &&
        top.Field("models").IsList()) {
        const JsonReader list = top.Field("models");
        if (list.value().size() > kModelMaxModels)
            list.Fail("holds " + std::to_string(list.value().size()) + " models; a file has at most " +
                      std::to_string(kModelMaxModels));
        std::set<std::string> names;
        // The problem list also steers the loop: a file with 257 models has already failed above
        // and none of them is read, and after a bad entry the rest are skipped. That is why
        // ReadModel's result can be ignored.
        for (std::size_t i = 0; i < list.value().size() && problems.empty(); ++i) {
            JsonReader item = list.Item(i);
            const nlohmann::json& v = item.value();
            // The name is not validated yet, so its presence and type are tested before get.
            // Labelling the reader first lets a problem found in ReadModel name the model.
            if (v.is_object() && v.contains("name") && v.at("name").is_string())
                item = item.Named(v.at("name").get<std::string>());
            ReadModel(item, lib, names);
        }
    }
    if (!problems.empty()) {
        error = problems.first();
        return std::nullopt;
    }
    return lib;
}

ModelLibrary LoadModels(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as stored, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("Models: cannot read " + file.string() + "; props are drawn as plain boxes");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto lib = ParseModels(ss.str(), error);
    if (!lib) {
        engine::Debug::LogError("Models: " + file.string() + " refused: " + error + "; props are drawn as plain boxes");
        return {};
    }
    return std::move(*lib);
}

ModelLibrary LoadContentModels() { return LoadModels(DefaultContentDir() / "models.json"); }

// `model` must not be null, as its bounds are read at once; callers branch on that before they get
// here.
engine::ModelRenderer* AddModelLook(engine::GameObject* look, std::shared_ptr<const engine::Model> model,
                                    const Vector3& box, ModelFit fit) {
    const engine::Bounds b = model->bounds();
    const Vector3 size = b.size();
    // An axis with almost no extent, such as a flat panel's thickness, keeps scale 1 instead of
    // being divided by nearly zero.
    auto ratio = [](float want, float have) { return have > 1e-4f ? want / have : 1.0f; };
    Vector3 scale{1, 1, 1};
    if (fit == ModelFit::Stretch) {
        scale = {ratio(box.x, size.x), ratio(box.y, size.y), ratio(box.z, size.z)};
    } else if (fit == ModelFit::Contain) {
        // The smallest ratio wins, so no axis leaves the box: a 1 x 1 x 4 model in a 2 x 1.5 x 4
        // box has ratios 2, 1.5 and 1 and is drawn at scale 1.
        const float s = std::min({ratio(box.x, size.x), ratio(box.y, size.y), ratio(box.z, size.z)});
        scale = {s, s, s};
    }
    // The model's centre on the box's centre, or its foot on the box's floor.
    Vector3 at{-b.center.x * scale.x, -b.center.y * scale.y, -b.center.z * scale.z};
    // Puts the scaled foot at half the box height below the centre. In MakeCat's box, 0.44 high
    // and centred at 0.22, a model whose foot is at y 0 moves down 0.22 and so stands at the cat's
    // origin.
    if (fit != ModelFit::Stretch) at.y = -box.y * 0.5f + (size.y * 0.5f - b.center.y) * scale.y;
    // Added to the position the look already has, which keeps the offset its creator gave it. A
    // second call on the same look would shift it again.
    look->transform().SetLocalPosition(look->transform().localPosition() + at);
    look->transform().SetLocalScale(scale);
    auto* r = look->AddComponent<engine::ModelRenderer>();
    r->SetModel(std::move(model));
    r->SetSharedMaterial(std::make_shared<engine::Material>());
    return r;
}

}  // namespace scenes
