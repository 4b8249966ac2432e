// Placing and turning the player (the object that carries the player's input), so grabs,
// climbs, video-locked grabs and the cat's bite can be driven:
// {"goto": "Name"}   placed beside the object: `distance` metres from it (default 1, 0..50), on
//                    the side the player comes from, on the navigation mesh where it has one;
//                    the body's motion stops
// {"goto": "Name", "walk": true, "within": 30}   walked there along the navigation mesh: the
//                    movement input steers at each corner of the path (found again every half
//                    second) until the player is `distance` metres away, at most `within` game
//                    seconds (default 30; real seconds count while the game is frozen); the
//                    movement input is released at the end
// {"face": "Name"}   turned about the vertical to face the object, and the camera that follows
//                    the player turned to look at it, so the aim (the screen's centre) is on it
#include <cmath>

#include "app/ScenarioRunner.h"
#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/character/CharacterInput.h"
#include "platform/character/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace app::steps {

using nlohmann::json;

namespace {

engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v;
}

// The player and the target, or what is missing.
std::string Find(const std::string& name, engine::CharacterInput*& input, engine::GameObject*& target) {
    input = engine::FindObjectOfType<engine::CharacterInput>();
    if (!input) return "no player in the scene";
    target = engine::GameObject::Find(name);
    if (!target) return "no active object '" + name + "'";
    return "";
}

std::string CheckTarget(const json& step, const char* key) {
    return step[key].is_string() && !step[key].get<std::string>().empty()
               ? ""
               : "'" + std::string(key) + "' takes the name of an object";
}

// The movement axes that walk the player along `direction` (world, flat) as the controller reads
// them: relative to the view camera.
engine::Vector2 AxesToward(const engine::Vector3& direction) {
    engine::Vector3 forward = engine::Vector3::forward(), right = engine::Vector3::right();
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 f = Flat(cam->transform().forward()), r = Flat(cam->transform().right());
        if (f.sqrMagnitude() > 1e-6f) forward = f.normalized();
        if (r.sqrMagnitude() > 1e-6f) right = r.normalized();
    }
    const engine::Vector3 d = direction.normalized();
    return {engine::Vector3::Dot(d, right), engine::Vector3::Dot(d, forward)};
}

std::string Place(engine::GameObject& player, engine::GameObject& target, float distance) {
    const engine::Vector3 at = target.transform().position();
    engine::Vector3 away = Flat(player.transform().position() - at);
    if (away.sqrMagnitude() < 1e-6f) away = engine::Vector3::back();
    engine::Vector3 spot = at + away.normalized() * distance;
    spot.y = player.transform().position().y;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(spot, hit, 2.0f, engine::NavMesh::AllAreas)) spot = hit.position;
    player.transform().SetPosition(spot);
    if (auto* body = player.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return "";
}

std::string Walk(engine::CharacterInput& input, engine::GameObject& target, float distance, double within,
                 ScenarioStepContext& ctx) {
    engine::Engine& e = ctx.engine();
    engine::GameObject& player = input.gameObject();
    engine::NavMeshPath path;
    std::size_t corner = 0;
    double spent = 0, sincePath = 1e9;
    auto release = [&input] { input.SetMoveInput({}); };
    for (long long frame = 0; frame < kScenarioMaxStepFrames; ++frame) {
        const engine::Vector3 here = player.transform().position(), there = target.transform().position();
        if (Flat(there - here).magnitude() <= distance) {
            release();
            return "";
        }
        if (spent >= within) {
            release();
            return "did not reach '" + target.name() + "' within " + Num(within) + " game seconds (" +
                   Num(Flat(there - here).magnitude()) + " m away)";
        }
        if (sincePath >= 0.5) {
            sincePath = 0;
            corner = 0;
            if (!engine::NavMesh::CalculatePath(here, there, engine::NavMesh::AllAreas, path) ||
                path.corners().empty()) {
                release();
                return "no path over the navigation mesh to '" + target.name() + "'";
            }
        }
        const auto& corners = path.corners();
        while (corner + 1 < corners.size() && Flat(corners[corner] - here).magnitude() < 0.3f) ++corner;
        if (corner + 1 == corners.size() && Flat(corners[corner] - here).magnitude() < 0.3f) {
            release();
            return "the navigation mesh ends " + Num(Flat(there - here).magnitude()) + " m from '" + target.name() +
                   "'; give a larger \"distance\"";
        }
        const engine::Vector3 aim = corner < corners.size() ? corners[corner] : there;
        engine::Vector3 toward = Flat(aim - here);
        if (toward.sqrMagnitude() < 1e-6f) toward = Flat(there - here);
        input.SetMoveInput(AxesToward(toward));
        // While the game is frozen real time counts, so a freeze cannot make the walk endless.
        const bool frozen = e.IsFrozen() || e.timeScale() <= 0;
        if (!ctx.Frame()) return "";
        spent += frozen ? e.unscaledDeltaTime() : e.deltaTime();
        sincePath += e.deltaTime();
    }
    release();
    return "did not reach '" + target.name() + "' within " + std::to_string(kScenarioMaxStepFrames) + " frames";
}

// The cameras following the player orbit to look at `target`. A follow camera looks through its
// pivot above the player, so the yaw and pitch are those from the pivot to the target.
void AimCameras(engine::GameObject& player, engine::GameObject& target) {
    const engine::Vector3 at = target.transform().position();
    for (engine::FollowCamera* cam : engine::FindObjectsOfType<engine::FollowCamera>()) {
        if (cam->target.get() != &player) continue;
        const engine::Vector3 pivot = player.transform().position() + engine::Vector3::up() * cam->height();
        const engine::Vector3 flat = Flat(at - pivot);
        const float yaw = std::atan2(flat.x, flat.z) * engine::Mathf::Rad2Deg;
        const float pitch = engine::Mathf::Clamp(std::atan2(pivot.y - at.y, flat.magnitude()) * engine::Mathf::Rad2Deg,
                                                 cam->minPitch, cam->maxPitch);
        cam->SetOrbit(yaw, pitch);
        cam->Snap();
    }
}

}  // namespace

ScenarioStepKind GotoStep() {
    ScenarioStepKind k;
    k.name = "goto";
    k.keys = {"walk", "distance", "within"};
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        if (auto err = CheckTarget(step, "goto"); !err.empty()) return err;
        bool walk = false;
        double n = 0;
        if (auto err = ReadValue(step,
                                 [&](const engine::JsonReader& r) {
                                     if (r.Optional("walk", walk)) r.Optional("distance", n, 0.0, 50.0);
                                 });
            !err.empty())
            return err;
        if (step.contains("within")) {
            if (!walk) return "'within' goes with \"walk\": true";
            return ReadValue(
                step, [&](const engine::JsonReader& r) { r.Field("within").Number(0, kScenarioMaxWaitSeconds, n); });
        }
        return "";
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        engine::CharacterInput* input = nullptr;
        engine::GameObject* target = nullptr;
        if (auto err = Find(step["goto"].get<std::string>(), input, target); !err.empty()) return err;
        const float distance = static_cast<float>(step.value("distance", 1.0));
        if (!step.value("walk", false)) return Place(input->gameObject(), *target, distance);
        return Walk(*input, *target, distance, step.value("within", 30.0), ctx);
    };
    return k;
}

ScenarioStepKind FaceStep() {
    ScenarioStepKind k;
    k.name = "face";
    k.check = [](const json& step, const ScenarioStepCheck&) { return CheckTarget(step, "face"); };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        engine::CharacterInput* input = nullptr;
        engine::GameObject* target = nullptr;
        if (auto err = Find(step["face"].get<std::string>(), input, target); !err.empty()) return err;
        engine::Transform& t = input->gameObject().transform();
        const engine::Vector3 toward = Flat(target->transform().position() - t.position());
        if (toward.sqrMagnitude() < 1e-6f) return "";
        t.SetRotation(engine::Quaternion::LookRotation(toward.normalized()));
        AimCameras(input->gameObject(), *target);
        return "";
    };
    return k;
}

}  // namespace app::steps
