// The desktop smoke test's picture checks, run under a virtual display. Each check starts the
// game's engine on a manual clock, draws a scene in a real window, saves the frame as a PNG in
// the output folder and reads the pixels back from it:
//   menu   the play button's colour fills the rectangle the UI layout computes for it, with
//          label pixels on it, and does not spill above it;
//   play   the player figure's colour near the screen's centre and the floor below it;
//   depth  an object behind a wall is hidden, and shows once the wall is gone;
//   line   a line renderer shows as a ribbon in its material's colour, a playing particle
//          effect as sparks;
//   ads    the developer overlay's ads page, with a rewarded request opened (overlay_ads.png);
//   icons  a padlock, a tick and a frame drawn where their shapes are, with nothing inside an
//          outline (icons.png);
//   garage, mission, arrow, test ad, failed   the screens a player meets, each by the colours
//          and labels of its named elements where the layout puts them: the garage's SELECT
//          button, a running mission's beacon and objective line, the arrow at the edge once
//          the target is behind the view, the test-ad card's badge with its countdown and no
//          close yet, and the mission-failed panel with its reason and HOME.
// Prints one line per check and the frame times; exits 1 when a check fails.
#include <httplib.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdCallController.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "app/desktop/DesktopFrontEnd.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/Missions.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiIcon.h"
#include "platform/ui/UiLayout.h"
#include "scenes/GameScenes.h"
#include "scenes/UiKit.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"

namespace {

using engine::Color;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Pixel colour at (x, y) with y from the bottom, as the UI layout counts.
    Color At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1};
    }
    // Share of the pixels in the box (y up) that pass `test`.
    double Share(int x0, int y0, int x1, int y1, const std::function<bool(const Color&)>& test) const {
        long n = 0, hit = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x, ++n)
                if (test(At(x, y))) ++hit;
        return n ? static_cast<double>(hit) / static_cast<double>(n) : 0;
    }
};

bool Load(const std::filesystem::path& file, Picture& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &n, 3);
    if (!data) return false;
    out.px.assign(data, data + static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h) * 3);
    stbi_image_free(data);
    return true;
}

bool Near(const Color& a, const Color& b, float tol) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

int failures = 0;
void Report(bool ok, const std::string& line) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", line.c_str());
    if (!ok) ++failures;
}

// Runs `scene` for `frames` frames in a window and saves the last one; `inspect` runs on the
// engine before it goes, with the window's size.
struct Shot {
    Picture picture;
    double frameMs = 0, worldMs = 0, uiMs = 0;
};
// The connection probe answered on loopback, so the pictures show the game online whatever the
// machine's own network (offline, the no-internet panel would cover every screen).
class ProbeAnswer {
public:
    ProbeAnswer() {
        server_.Get(".*", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ProbeAnswer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

bool Run(const std::vector<engine::SceneDefinition>& buildList, const std::string& scene, int frames,
         const std::filesystem::path& file, Shot& shot, const std::function<void(int, int)>& inspect = {},
         bool overlay = false, const std::function<void(app::DesktopWindow&, int)>& everyFrame = {}) {
    static ProbeAnswer probe;
    engine::Engine eng(std::make_unique<engine::ManualClock>(), engine::EngineSettings{});
    {
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        sdk::BuildSettings build = hub.build();
        build.web.probe = probe.url();
        hub.Configure(build, hub.simulation());
    }
    eng.SetBuildList(buildList);
    engine::SceneManager::LoadScene(scene);
    app::DesktopSettings s;
    s.audio = false;
    s.vsync = false;
    std::unique_ptr<app::DesktopWindow> w = app::DesktopWindow::Open(s);
    if (!w) return false;
    w->overlay().shown = overlay;
    double total = 0, world = 0, ui = 0;
    int timed = 0;
    for (int f = 0; f < frames; ++f) {
        app::DesktopInput in;
        if (everyFrame) everyFrame(*w, f);
        w->Poll(eng, in);
        eng.Step(1.0 / 60);
        const auto t0 = std::chrono::steady_clock::now();
        if (!w->Render(0, f + 1 == frames ? file : std::filesystem::path{})) return false;
        // The first frames upload meshes and glyphs, the last saves the picture; time the others.
        if (f >= frames / 2 && f + 1 < frames) {
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            world += w->timings().worldMs;
            ui += w->timings().uiMs;
            ++timed;
        }
    }
    if (inspect) inspect(w->width(), w->height());
    shot.frameMs = timed ? total / timed : 0;
    shot.worldMs = timed ? world / timed : 0;
    shot.uiMs = timed ? ui / timed : 0;
    w.reset();
    eng.Quit();
    return Load(file, shot.picture);
}

engine::GameObject* Box(const std::string& name, const engine::Vector3& at, const engine::Vector3& size,
                        const Color& c) {
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(size);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    auto m = std::make_shared<engine::Material>();
    m->SetColor(c);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    return go;
}

// A camera looking down +z at a red box 10 m away; with `wall`, a grey wall half way. The wall
// is made first, so without a depth test the box would be drawn over it.
void DepthScene(bool wall) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 1.5f, -5});
    Box("Floor", {0, -0.1f, 5}, {20, 0.2f, 30}, {0.45f, 0.33f, 0.22f, 1});
    if (wall) Box("Wall", {0, 2, 0}, {8, 4, 0.2f}, {0.6f, 0.6f, 0.6f, 1});
    Box("Target", {0, 1.5f, 5}, {1.5f, 1.5f, 1.5f}, {1, 0, 0, 1});
}

bool Red(const Color& c) { return c.r > 0.35f && c.g < 0.15f && c.b < 0.15f; }

// A named element as the layout placed it in the frame (pixels, y up; shrunk by 4 px on each
// side so that rounded corners and edges do not count), with its image's colour; read while the
// run's engine is there, compared with the picture after it.
struct Element {
    std::string name;
    bool laidOut = false;
    engine::Rect rect;
    Color colour{0, 0, 0, 1};
};
Element Capture(const std::string& name) {
    Element e;
    e.name = name;
    engine::GameObject* go = engine::GameObject::Find(name);
    engine::UiElement ui;
    if (!go || !engine::UiLayout::RectOf(*go, ui)) return e;
    e.laidOut = true;
    e.rect = {ui.rect.x + 4, ui.rect.y + 4, ui.rect.width - 8, ui.rect.height - 8};
    if (const auto* i = go->GetComponent<engine::Image>()) e.colour = i->color;
    return e;
}

double ShareIn(const Picture& p, const engine::Rect& r, const std::function<bool(const Color&)>& test) {
    return p.Share(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                   static_cast<int>(r.y + r.height), test);
}

// How much of the element shows its own colour, and how much its label's; one report line.
struct Seen {
    double colour = 0, label = 0;
    std::string line;
};
Seen Look(const Picture& p, const Element& e, const Color& label) {
    Seen s;
    if (!e.laidOut) {
        s.line = e.name + " is not laid out";
        return s;
    }
    s.colour = ShareIn(p, e.rect, [&](const Color& c) { return Near(c, e.colour, 0.08f); });
    s.label = ShareIn(p, e.rect, [&](const Color& c) { return Near(c, label, 0.12f); });
    char line[200];
    std::snprintf(line, sizeof line, "%s at %.0f,%.0f %.0fx%.0f: %.0f%% its colour, %.1f%% label pixels",
                  e.name.c_str(), e.rect.x, e.rect.y, e.rect.width, e.rect.height, s.colour * 100, s.label * 100);
    s.line = line;
    return s;
}

bool Active(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go && go->activeInHierarchy();
}

// The play scene with a mission accepted at its third frame; the first offer is the house's
// carry mission. `then` runs on each later frame with its number.
std::function<void(app::DesktopWindow&, int)> WithMission(std::function<void(int)> then = {}) {
    return [then](app::DesktopWindow&, int frame) {
        if (frame == 2)
            if (auto* h = engine::FindObjectOfType<MissionHandler>()) h->CallMission();
        if (frame == 3) engine::EventSystem::ClickByName("AcceptButton");
        if (frame > 3 && then) then(frame);
    };
}

// The beacons' gold, and the edge arrow's.
bool Gold(const Color& c) { return c.r > 0.85f && c.g > 0.5f && c.b < 0.4f && c.r - c.b > 0.5f; }

// A cyan route line across the view, 30 cm wide, over the floor.
void LineScene() {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 1.5f, -5});
    Box("Floor", {0, -0.1f, 5}, {20, 0.2f, 30}, {0.45f, 0.33f, 0.22f, 1});
    auto* line = engine::GameObject::Create("Route")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-3, 1.5f, 2}, {0, 1.5f, 2}, {3, 1.5f, 2}});
    line->SetWidth(0.3f);
    auto m = std::make_shared<engine::Material>();
    m->SetColor({0, 1, 1, 1});
    line->SetSharedMaterial(m);
    // And a burst of sparks below it.
    engine::GameObject* sparks = engine::GameObject::Create("Sparks");
    sparks->transform().SetPosition({0, 0.4f, 2});
    sparks->AddComponent<engine::ParticleSystem>()->Play();
}

// Three icons on a dark backdrop, each 200 canvas units: a padlock, a tick and a frame.
void IconScene() {
    engine::GameObject* canvas = scenes::MakeCanvas("IconCanvas");
    scenes::Look(scenes::MakePanel(canvas, "Backdrop"), {0, 0, 0, 1});
    const engine::IconShape shapes[] = {engine::IconShape::Padlock, engine::IconShape::Tick, engine::IconShape::Frame};
    const char* names[] = {"Padlock", "Tick", "Frame"};
    for (int i = 0; i < 3; ++i) {
        engine::UiIcon* icon = scenes::MakeIcon(canvas, names[i], shapes[i], {1, 0.66f, 0.16f, 1});
        icon->thickness = 16;
        scenes::Place(&icon->gameObject(), scenes::Anchor::Center, {static_cast<float>(i - 1) * 400, 0}, {200, 200});
    }
}

// The screens a player meets, each saved as a picture and checked where the layout puts its
// elements.
void MoreScreens(const std::vector<engine::SceneDefinition>& game, const std::filesystem::path& out) {
    const Color text = scenes::Palette::kText;
    // The garage, opened by PLAY on the menu: its SELECT button shows, in its colour and labelled.
    {
        Shot shot;
        Element select;
        const bool ran = Run(
            game, "_main_menu", 60, out / "garage.png", shot,
            [&](int, int) { select = Capture("SelectVehicleButton"); }, false,
            [](app::DesktopWindow&, int frame) {
                if (frame == 3) engine::EventSystem::ClickByName("PlayButton");
            });
        const Seen s = ran ? Look(shot.picture, select, text) : Seen{};
        Report(ran && s.colour > 0.5 && s.label > 0.02, "garage: " + (ran ? s.line : "no picture"));
    }
    // A running mission: the beacon over the box in the view, the objective line under the timer.
    {
        Shot shot;
        Element objective;
        bool beaconShown = false;
        const bool ran = Run(
            game, "GamePlay", 70, out / "mission.png", shot,
            [&](int, int) {
                objective = Capture("ObjectiveCard");
                beaconShown = Active("MissionTargetBeacon") && Active("MissionDropBeacon");
            },
            false, WithMission());
        if (!ran) {
            Report(false, "mission: no picture");
        } else {
            const Picture& p = shot.picture;
            const double gold = p.Share(0, 0, p.w, p.h, Gold);
            const Seen line = Look(p, objective, text);
            char msg[300];
            std::snprintf(msg, sizeof msg, "mission: beacons %s, %.2f%% of the frame the beacon's gold; %s",
                          beaconShown ? "up" : "DOWN", gold * 100, line.line.c_str());
            Report(beaconShown && gold > 0.0005 && line.colour > 0.4 && line.label > 0.02, msg);
        }
    }
    // Turned round, the box behind the view: the arrow at the edge, in its gold.
    {
        Shot shot;
        Element arrow;
        const bool ran = Run(
            game, "GamePlay", 70, out / "mission_arrow.png", shot, [&](int, int) { arrow = Capture("MissionArrow"); },
            false, WithMission([](int frame) {
                if (frame != 10) return;
                if (auto* f = engine::FindObjectOfType<engine::FollowCamera>()) f->SetOrbit(f->yaw() + 180, f->pitch());
            }));
        const Seen s = ran ? Look(shot.picture, arrow, {0.1f, 0.08f, 0.02f, 1}) : Seen{};
        Report(ran && s.colour > 0.4 && s.label > 0.01, "arrow: " + (ran ? s.line : "no picture"));
    }
    // A full-screen test ad as the networks show one: the card with its badge, the countdown in
    // the corner, no close before the watch time is over.
    {
        Shot shot;
        Element badge, card, counter;
        bool closeShown = true;
        const bool ran = Run(
            game, "_main_menu", 20, out / "test_ad.png", shot,
            [&](int, int) {
                badge = Capture("AdTestBadge");
                card = Capture("AdCard");
                counter = Capture("AdCountdown");
                closeShown = Active("AdCloseButton");
            },
            false,
            [](app::DesktopWindow&, int frame) {
                if (frame != 2) return;
                sdk::SimulatedAdScreen::Play play;
                play.network = "Google AdMob";
                play.format = "rewarded";
                play.watchSeconds = 15;
                play.rewarded = true;
                play.reward = "1 coins";
                sdk::SimulatedAdScreen::Open(std::move(play));
            });
        if (!ran) {
            Report(false, "test ad: no picture");
        } else {
            const Seen b = Look(shot.picture, badge, {0.1f, 0.1f, 0.13f, 1});
            const Seen c = Look(shot.picture, card, {0.1f, 0.1f, 0.13f, 1});
            const Seen n = Look(shot.picture, counter, {1, 1, 1, 1});
            Report(b.colour > 0.5 && b.label > 0.02 && c.colour > 0.6 && c.label > 0.01 && n.colour > 0.3 &&
                       n.label > 0.02 && !closeShown,
                   "test ad: " + b.line + "; " + c.line + "; " + n.line +
                       (closeShown ? "; CLOSE SHOWN" : "; no close yet"));
        }
    }
    // The mission failed: the panel with its reason and HOME.
    {
        Shot shot;
        Element panel, reason, home;
        const bool ran = Run(
            game, "GamePlay", 30, out / "failed.png", shot,
            [&](int, int) {
                panel = Capture("MissionFailPanel");
                reason = Capture("FailReasonText");
                home = Capture("FailHomeButton");
            },
            false, WithMission([](int frame) {
                if (frame == 5 && Missions::instance) Missions::instance->timer = 0.01f;
            }));
        if (!ran) {
            Report(false, "failed: no picture");
        } else {
            const Seen p = Look(shot.picture, panel, text);
            const Seen r = Look(shot.picture, reason, text);
            const Seen h = Look(shot.picture, home, text);
            Report(p.colour > 0.4 && r.label > 0.03 && h.colour > 0.5 && h.label > 0.02,
                   "failed: " + p.line + "; " + r.line + "; " + h.line);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(out);
    const auto game = scenes::GameBuildList();

    Shot menu;
    engine::UiElement play;
    bool found = false;
    if (!Run(game, "_main_menu", 10, out / "menu.png", menu, [&](int, int) {
            for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
                if (b->gameObject().name() == "PlayButton") found = engine::UiLayout::RectOf(b->gameObject(), play);
        })) {
        Report(false, "menu: no picture");
    } else if (!found) {
        Report(false, "menu: no PlayButton laid out");
    } else {
        const engine::Rect& r = play.rect;
        const int x0 = static_cast<int>(r.x) + 4, y0 = static_cast<int>(r.y) + 4;
        const int x1 = static_cast<int>(r.x + r.width) - 4, y1 = static_cast<int>(r.y + r.height) - 4;
        const double colour =
            menu.picture.Share(x0, y0, x1, y1, [](const Color& c) { return Near(c, scenes::Palette::kPlay, 0.08f); });
        const double text =
            menu.picture.Share(x0, y0, x1, y1, [](const Color& c) { return Near(c, scenes::Palette::kText, 0.12f); });
        const double above = menu.picture.Share(x0, y1 + 12, x1, y1 + 40,
                                                [](const Color& c) { return Near(c, scenes::Palette::kPlay, 0.08f); });
        char line[200];
        std::snprintf(
            line, sizeof line,
            "menu: play button at %.0f,%.0f %.0fx%.0f: %.0f%% its colour, %.1f%% label pixels, %.0f%% above it", r.x,
            r.y, r.width, r.height, colour * 100, text * 100, above * 100);
        Report(colour > 0.6 && text > 0.02 && above < 0.05, line);
    }

    Shot playShot;
    // Where the player's figure is drawn: the box round its parts' centres as the main camera
    // projects them, so the check follows the camera's framing and the figure's size.
    engine::Rect figure{};
    bool figureSeen = false;
    if (!Run(game, "GamePlay", 40, out / "play.png", playShot, [&](int, int) {
            engine::GameObject* player = engine::GameObject::FindWithTag("Player");
            engine::Camera* cam = engine::Camera::main();
            if (!player || !cam) return;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (engine::MeshRenderer* r : player->GetComponentsInChildren<engine::MeshRenderer>()) {
                const engine::Vector3 at = cam->WorldToScreenPoint(r->transform().position());
                if (at.z <= 0) continue;
                x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
                figureSeen = true;
            }
            figure = {x0, y0, x1 - x0, y1 - y0};
        })) {
        Report(false, "play: no picture");
    } else if (!figureSeen) {
        Report(false, "play: no player figure in front of the main camera");
    } else {
        const Picture& p = playShot.picture;
        // By hue rather than brightness: indoors the house's ceiling shades the player and the
        // floor, so the shirt is a dim orange and the floor a dark warm grey.
        auto shirt = [](const Color& c) { return c.r > 0.3f && c.r > c.g * 1.3f && c.g > c.b * 1.6f; };
        auto floor = [](const Color& c) {
            return c.r > 0.15f && c.r < 0.75f && c.r >= c.g && c.g > c.b * 1.1f && c.r - c.b > 0.03f;
        };
        const int fx0 = static_cast<int>(figure.x), fy0 = static_cast<int>(figure.y);
        const int fx1 = static_cast<int>(figure.x + figure.width) + 1,
                  fy1 = static_cast<int>(figure.y + figure.height) + 1;
        const double centre = p.Share(fx0, fy0, fx1, fy1, shirt);
        const bool inView = fx0 >= 0 && fy0 >= 0 && fx1 <= p.w && fy1 <= p.h;
        const double below = p.Share(p.w / 4, 0, p.w * 2 / 5, p.h / 4, floor);
        char line[240];
        std::snprintf(line, sizeof line,
                      "play: player figure at %d,%d %dx%d: %.0f%% player colour there, %.0f%% floor below", fx0, fy0,
                      fx1 - fx0, fy1 - fy0, centre * 100, below * 100);
        Report(inView && centre > 0.05 && below > 0.5, line);
        std::snprintf(line, sizeof line,
                      "play: frame %.1f ms on this display (world %.2f ms, ui %.2f ms of CPU before the swap)",
                      playShot.frameMs, playShot.worldMs, playShot.uiMs);
        Report(true, line);
    }

    for (bool wall : {true, false}) {
        Shot shot;
        const std::vector<engine::SceneDefinition> list{{"DepthCheck", [wall](engine::Scene&) { DepthScene(wall); }}};
        const std::string file = wall ? "depth_wall.png" : "depth_open.png";
        if (!Run(list, "DepthCheck", 4, out / file, shot)) {
            Report(false, "depth: no picture");
            continue;
        }
        const Picture& p = shot.picture;
        const double red = p.Share(p.w / 3, p.h / 3, p.w * 2 / 3, p.h * 2 / 3, Red);
        char line[160];
        std::snprintf(line, sizeof line, "depth: %s, %.1f%% of the middle shows the box",
                      wall ? "behind a wall" : "in the open", red * 100);
        Report(wall ? red < 0.001 : red > 0.05, line);
    }
    // The developer overlay over the play scene: drawn, and the frame still shows the scene.
    Shot overlayShot;
    if (!Run(game, "GamePlay", 6, out / "overlay.png", overlayShot, {}, true)) {
        Report(false, "overlay: no picture");
    } else {
        const Picture& p = overlayShot.picture;
        const double panel = p.Share(20, p.h - 200, 400, p.h - 40,
                                     [](const Color& c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f; });
        char line[120];
        std::snprintf(line, sizeof line, "overlay: %.0f%% of its corner is the overlay's dark window", panel * 100);
        Report(panel > 0.3, line);
    }

    // The overlay's ads page with a request opened: a rewarded ad asked for once the splash's ads
    // have loaded, under a fault knob; the page lists the units and opens the request.
    Shot adsShot;
    std::size_t requests = 0;
    const bool adsRan = Run(
        game, "_splash", 240, out / "overlay_ads.png", adsShot,
        [&](int, int) {
            if (app::AdInspector* i = app::AdInspector::Active()) requests = i->requests().size();
            app::AdInspector::Uninstall();
        },
        true,
        [](app::DesktopWindow& w, int frame) {
            if (frame == 0) {
                const sdk::ServiceHub& hub = sdk::ServiceHub::Get();
                app::AdInspector::Install(hub.build(), hub.simulation());
                app::SetAdFault("max", "reward", "twice");
            }
            if (frame == 180) BrimCode::AdsManager::AdCallController::ShowRewardedVideo([] {});
            if (frame == 181)
                w.overlay().OpenAdsRequest(static_cast<int>(app::AdInspector::Active()->requests().size()));
        });
    if (!adsRan) {
        Report(false, "overlay ads page: no picture");
    } else {
        const Picture& p = adsShot.picture;
        const double panel = p.Share(20, p.h - 200, 400, p.h - 40,
                                     [](const Color& c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f; });
        const double text =
            p.Share(20, p.h - 560, 420, p.h - 20, [](const Color& c) { return c.r > 0.8f && c.g > 0.8f; });
        char line[160];
        std::snprintf(line, sizeof line, "overlay ads page: %zu request(s), %.0f%% dark window, %.1f%% text", requests,
                      panel * 100, text * 100);
        Report(requests > 0 && panel > 0.3 && text > 0.01, line);
    }

    Shot lineShot;
    if (!Run({{"LineCheck", [](engine::Scene&) { LineScene(); }}}, "LineCheck", 4, out / "line.png", lineShot)) {
        Report(false, "line: no picture");
    } else {
        const Picture& p = lineShot.picture;
        const double cyan = p.Share(p.w / 4, p.h / 3, p.w * 3 / 4, p.h * 2 / 3, [](const Color& c) {
            return Near(c, {0, 1, 1, 1}, 0.1f);
        });
        char line[120];
        std::snprintf(line, sizeof line, "line: %.1f%% of the middle shows the route line", cyan * 100);
        Report(cyan > 0.02, line);
        const double sparks = p.Share(p.w / 3, 0, p.w * 2 / 3, p.h / 2,
                                      [](const Color& c) { return c.r > 0.7f && c.g > 0.55f && c.b < 0.45f; });
        std::snprintf(line, sizeof line, "particles: %.2f%% of the lower middle shows sparks", sparks * 100);
        // A few dozen small sparks make some 100 to 400 pixels, depending on where the burst is
        // when the shot is taken; none drawn makes none.
        Report(sparks > 0.0002, line);
    }

    // Icons: shapes filled where they are, turned bars for the tick, only the border of an
    // outlined shape (the padlock's shackle, the frame) and nothing inside it.
    Shot iconShot;
    engine::Rect iconRects[3];
    int laidOut = 0;
    const bool iconsRan = Run({{"IconCheck", [](engine::Scene&) { IconScene(); }}}, "IconCheck", 4, out / "icons.png",
                              iconShot, [&](int, int) {
                                  const char* names[] = {"Padlock", "Tick", "Frame"};
                                  for (int i = 0; i < 3; ++i) {
                                      engine::UiElement e;
                                      if (engine::GameObject* go = engine::GameObject::Find(names[i]);
                                          go && engine::UiLayout::RectOf(*go, e)) {
                                          iconRects[i] = e.rect;
                                          ++laidOut;
                                      }
                                  }
                              });
    if (!iconsRan || laidOut != 3) {
        Report(false, "icons: no picture");
    } else {
        const Picture& p = iconShot.picture;
        // Whether the icon's colour is round (u, v) of icon i's square, 0..1 from its bottom left.
        auto lit = [&](int i, float u, float v) {
            const engine::Rect& r = iconRects[i];
            const int x = static_cast<int>(r.x + u * r.width), y = static_cast<int>(r.y + v * r.height);
            return p.Share(x - 2, y - 2, x + 3, y + 3, [](const Color& c) {
                return Near(c, {1, 0.66f, 0.16f, 1}, 0.1f);
            }) > 0.5;
        };
        const bool padlock = lit(0, 0.3f, 0.25f) && lit(0, 0.28f, 0.7f) && !lit(0, 0.5f, 0.7f) && !lit(0, 0.5f, 0.33f);
        const bool tick = lit(1, 0.4f, 0.27f) && lit(1, 0.7f, 0.62f) && !lit(1, 0.2f, 0.8f) && !lit(1, 0.8f, 0.2f);
        const bool frame = lit(2, 0.5f, 0.02f) && lit(2, 0.02f, 0.5f) && !lit(2, 0.5f, 0.5f);
        char line[160];
        std::snprintf(line, sizeof line, "icons: padlock %s, tick %s, frame %s", padlock ? "drawn" : "WRONG",
                      tick ? "drawn" : "WRONG", frame ? "drawn" : "WRONG");
        Report(padlock && tick && frame, line);
    }
    MoreScreens(game, out);
    return failures ? 1 : 0;
}
