/*
 * Turns the text of a menu layout into a tree of elements, and in a separate step arranges a live
 * menu's objects by that tree. ParseMenuLayout checks the size and the JSON, then hands each
 * screen's list to a Reader, whose Elements and Element call each other down the nesting and
 * unroll repeats on the way, so the result holds plain elements only. One JsonProblems collector
 * is shared by the whole read: the loops stop once it holds something, and the layout read so far
 * is dropped. ApplyMenuLayout works on a finished layout and is lenient instead: what it cannot
 * find is logged and skipped.
 */
#include "scenes/MenuLayout.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/JsonReader.h"
#include "scenes/ContentFile.h"

namespace scenes {

using engine::JsonReader;

namespace {

constexpr double kReach = 4000;  // canvas units: anything farther is a typing error

const std::map<std::string, Anchor>& Anchors() {
    static const std::map<std::string, Anchor> anchors{
        {"topLeft", Anchor::TopLeft},         {"top", Anchor::Top},
        {"topRight", Anchor::TopRight},       {"left", Anchor::Left},
        {"center", Anchor::Center},           {"right", Anchor::Right},
        {"bottomLeft", Anchor::BottomLeft},   {"bottom", Anchor::Bottom},
        {"bottomRight", Anchor::BottomRight}, {"stretch", Anchor::Stretch},
        {"stretchTop", Anchor::StretchTop},   {"stretchBottom", Anchor::StretchBottom},
        {"stretchLeft", Anchor::StretchLeft}, {"stretchRight", Anchor::StretchRight},
    };
    return anchors;
}

const std::map<std::string, engine::Color>& PaletteColours() {
    static const std::map<std::string, engine::Color> colours{
        {"backdrop", Palette::kBackdrop}, {"panel", Palette::kPanel},   {"play", Palette::kPlay},
        {"button", Palette::kButton},     {"danger", Palette::kDanger}, {"accent", Palette::kAccent},
        {"text", Palette::kText},         {"track", Palette::kTrack},
    };
    return colours;
}

// Gives OneOf its accepted words from the lookup table itself, so a word that passes is sure to be
// found by the at() that follows.
template <class Map>
std::set<std::string> Keys(const Map& m) {
    std::set<std::string> keys;
    for (const auto& [k, v] : m) keys.insert(k);
    return keys;
}

// A colour: a name of the game's palette, or [r, g, b] or [r, g, b, a], each 0..1.
bool ReadColour(const JsonReader& r, engine::Color& out) {
    if (r.value().is_string()) {
        std::string name;
        if (!r.OneOf(Keys(PaletteColours()), name)) return false;
        out = PaletteColours().at(name);
        return true;
    }
    // Anything but an array counts as length 0 and so fails the same test as an array of the wrong
    // length. [1, 0, 0] has n = 3 and gets alpha 1.
    const std::size_t n = r.value().is_array() ? r.value().size() : 0;
    if (n != 3 && n != 4)
        return r.Fail("takes a colour of the palette or [r, g, b] or [r, g, b, a], not " +
                      engine::ShownValue(r.value()));
    std::vector<double> v;
    if (!r.Numbers(n, 0, 1, v)) return false;
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
           n == 4 ? static_cast<float>(v[3]) : 1.0f};
    return true;
}

bool ReadPair(const JsonReader& r, engine::Vector2& out) {
    std::vector<double> v;
    if (!r.Numbers(2, -kReach, kReach, v)) return false;
    out = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    return true;
}

// Puts the copy's number in place of each '#' in the name, then does the same below it. An inner
// repeat has already been unrolled and numbered by the time the outer one gets here, so its names
// keep the inner numbers: "Star#" repeated inside "Pack#" gives Star0, Star1 under Pack0 and the
// same again under Pack1.
void Rename(MenuElement& e, int index) {
    for (std::size_t at; (at = e.place.name.find('#')) != std::string::npos;)
        e.place.name.replace(at, 1, std::to_string(index));
    for (MenuElement& c : e.children) Rename(c, index);
}

class Reader {
public:
    explicit Reader(engine::JsonProblems& problems) : problems_(problems) {}

    // The elements of a list, repeats unrolled, appended to `out`.
    void Elements(const JsonReader& list, int depth, bool inRepeat, std::vector<MenuElement>& out) {
        if (!list.IsList()) return;
        for (std::size_t i = 0; i < list.value().size() && problems_.empty(); ++i) {
            JsonReader item = list.Item(i);
            const nlohmann::json& v = item.value();
            // The name is looked up before the element is checked, so that errors can cite it; the
            // type test is needed because get<std::string>() throws on any other type.
            if (v.is_object() && v.contains("name") && v.at("name").is_string())
                item = item.Named(v.at("name").get<std::string>());
            Element(item, depth, inRepeat, out);
        }
    }

private:
    void Element(const JsonReader& r, int depth, bool inRepeat, std::vector<MenuElement>& out) {
        if (!r.IsObject() ||
            !r.OnlyKeys({"name", "anchor", "position", "size", "fontSize", "colour", "look", "repeat", "children"}))
            return;
        MenuElement e;
        std::string anchor;
        int count = 1;
        engine::Vector2 step;
        const bool repeats = r.Has("repeat");
        // The chain stops at the first field that fails. Absent optional fields leave the defaults
        // of `e`, and without a repeat `count` stays 1.
        bool ok = r.Require("name") && r.Field("name").Name(e.place.name) && r.Require("anchor") &&
                  r.Field("anchor").OneOf(Keys(Anchors()), anchor) && r.Require("size") &&
                  ReadPair(r.Field("size"), e.place.size) &&
                  (!r.Has("position") || ReadPair(r.Field("position"), e.place.position)) &&
                  r.Optional("fontSize", e.place.fontSize, 1.0, 400.0) &&
                  (!r.Has("colour") || ReadColour(r.Field("colour"), e.place.colour)) && Look(r, e) &&
                  (!repeats || Repeat(r.Field("repeat"), count, step));
        if (!ok) return;
        // Only Rename fills in a '#', and it runs only for a repeating element and what lies under
        // it, so elsewhere the mark would stay in the name.
        if (e.place.name.find('#') != std::string::npos && !repeats && !inRepeat) {
            r.Field("name").Fail("has a '#' outside a repeat");
            return;
        }
        e.place.anchor = Anchors().at(anchor);
        if (r.Has("children")) {
            // A screen's own elements are at depth 0, so an element at depth 8 is still accepted,
            // but not with a "children" key, even an empty one.
            if (depth >= kMenuMaxDepth) {
                r.Field("children").Fail("nests elements deeper than " + std::to_string(kMenuMaxDepth) + " levels");
                return;
            }
            Elements(r.Field("children"), depth + 1, inRepeat || repeats, e.children);
        }
        // Children were read once, above, and are copied along with `e`; if they failed, no copy
        // is added.
        for (int k = 0; k < count && problems_.empty(); ++k) {
            if (++placed_ > kMenuMaxElements) {
                r.Fail("takes the layout past " + std::to_string(kMenuMaxElements) + " elements");
                return;
            }
            MenuElement copy = e;
            if (repeats) Rename(copy, k);
            // Copy 0 stays at the element's own position. From (100, -50) with step (0, -120),
            // copy 2 lands at (100, -290). Children keep the positions they were given.
            copy.place.position = {e.place.position.x + step.x * static_cast<float>(k),
                                   e.place.position.y + step.y * static_cast<float>(k)};
            out.push_back(std::move(copy));
        }
    }

    // An absent look is fine, but one that is present must have a colour. lookColour is set last,
    // and its presence is what tells Apply to draw a look. Inside Reader this name hides the free
    // Look that Apply calls.
    static bool Look(const JsonReader& r, MenuElement& e) {
        if (!r.Has("look")) return true;
        const JsonReader look = r.Field("look");
        engine::Color c;
        if (!look.IsObject() || !look.OnlyKeys({"colour", "radius"}) || !look.Require("colour") ||
            !ReadColour(look.Field("colour"), c) || !look.Optional("radius", e.lookRadius, 0.0, 1000.0))
            return false;
        e.lookColour = c;
        return true;
    }

    static bool Repeat(const JsonReader& r, int& count, engine::Vector2& step) {
        return r.IsObject() && r.OnlyKeys({"count", "step"}) && r.Require("count") &&
               r.Field("count").Whole(1, kMenuMaxRepeat, count) && r.Require("step") && ReadPair(r.Field("step"), step);
    }

    // Held by reference, so the collector must outlive the Reader.
    engine::JsonProblems& problems_;
    std::size_t placed_ = 0;
};

// Children are searched for under the object just found, not under the screen's root, so an
// element that is missing takes its whole subtree with it.
void Apply(engine::GameObject* root, const std::vector<MenuElement>& elements) {
    for (const MenuElement& e : elements) {
        engine::GameObject* go = FindUnder(root, e.place.name);
        if (!go) {
            engine::Debug::LogError("Menu: no element '" + e.place.name + "' under '" + root->name() + "' to place");
            continue;
        }
        if (e.lookColour) Look(go, *e.lookColour, e.lookRadius);
        Arrange(go, {e.place});
        Apply(go, e.children);
    }
}

}  // namespace

std::optional<MenuLayout> ParseMenuLayout(const std::string& text, std::string& error) {
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > kMenuMaxFileBytes) {
        error = "is " + std::to_string(text.size()) + " bytes; a menu file has at most " +
                std::to_string(kMenuMaxFileBytes);
        return std::nullopt;
    }
    const std::optional<nlohmann::json> root = engine::ParseJsonObject(text, error);
    if (!root) return std::nullopt;
    engine::JsonProblems problems;
    const JsonReader top(*root, problems, "the menu");
    MenuLayout layout;
    // A missing format means 1, and the range 1 to 1 refuses any other number; the value is not
    // used afterwards.
    int format = 1;
    if (top.OnlyKeys({"format", "screens"}) && top.Optional("format", format, 1, 1) && top.Require("screens") &&
        top.Field("screens").IsObject()) {
        // One Reader serves all the screens, so placed_ runs on from one screen to the next.
        Reader reader(problems);
        // nlohmann's default object is sorted by key, so screens come out in order of name, not in
        // the order of the file.
        for (const auto& [name, list] : top.Field("screens").value().items()) {
            MenuScreen screen;
            screen.root = name;
            reader.Elements(top.Field("screens").Field(name), 0, false, screen.elements);
            if (!problems.empty()) break;
            layout.screens.push_back(std::move(screen));
        }
    }
    // The checks above have no else branches: a failed one only leaves its entry in `problems`,
    // and this is where it becomes a refusal, reported by the first entry.
    if (!problems.empty()) {
        error = problems.first();
        return std::nullopt;
    }
    return layout;
}

std::optional<MenuLayout> LoadMenuLayout(const std::filesystem::path& file) {
    return LoadContent(file, kMenuMaxFileBytes, "Menu", "a menu file", ParseMenuLayout);
}

void ApplyMenuLayout(const MenuLayout& layout, const std::map<std::string, engine::GameObject*>& roots) {
    for (const MenuScreen& s : layout.screens) {
        auto it = roots.find(s.root);
        // A null root is treated like an absent one. The reverse case is silent: a root that the
        // layout does not mention is left as it was built.
        if (it == roots.end() || !it->second) {
            engine::Debug::LogError("Menu: the layout places a screen '" + s.root + "' the menu does not have");
            continue;
        }
        Apply(it->second, s.elements);
    }
}

}  // namespace scenes
