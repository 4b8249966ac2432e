#include "gameplay/Missions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gameplay/CatAI.h"
#include "gameplay/MissionHandler.h"
#include "gameplay/PathDrawer.h"
#include "gameplay/PlayerGrabRaycast.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/PerRun.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace Debug = engine::Debug;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

namespace {
// Every mission made in this run; destroyed ones are pruned when next asked.
struct MissionList {
    std::vector<engine::Ref<Missions>> missions;
};
}  // namespace

Missions::Missions() {
    if (engine::Engine::TryCurrent()) engine::PerRun<MissionList>().missions.emplace_back(this);
}

Missions* Missions::FindActive() {
    std::vector<engine::Ref<Missions>>& all = engine::PerRun<MissionList>().missions;
    std::erase_if(all, [](const engine::Ref<Missions>& m) { return !m; });
    Missions* only = nullptr;
    int active = 0;
    for (const engine::Ref<Missions>& m : all)
        if (!m->gameObject().destroyPending() && m->gameObject().activeInHierarchy() && ++active == 1) only = m.get();
    // Two at once (a newer mission before the old one is gone): the first in scene order.
    return active <= 1 ? only : engine::FindObjectOfType<Missions>();
}

void Missions::Awake() {
    instance.Register(this);
    RegisterMethod("DeliverObject", &Missions::DeliverObject);
}

void Missions::Start() {
    SetMissionFlag(true);
    missionHandler = engine::FindObjectOfType<MissionHandler>();
    PlayerGrab = engine::FindObjectOfType<PlayerGrabRaycast>();
    if (PlayerGrab && PlayerGrab->HintBtn && isdropMission) PlayerGrab->HintBtn->SetActive(true);
    if (PlayerGrabRaycast::instance) Show(PlayerGrabRaycast::instance->TimerBG, true);
    if (missionHandler && missionHandler->player && SpawnPoint) {
        engine::Transform& spawn = SpawnPoint->transform();
        missionHandler->player->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
    }
}

void Missions::Update() {
    // A mission the handler has removed (restart, a newer mission) is gone at the end of this
    // frame; one more step would report its failure again and freeze the game behind the panel.
    if (gameObject().destroyPending()) return;
    text();
}

void Missions::text() {
    timer -= engine::Time::deltaTime();
    if (missionHandler && missionHandler->timerText) {
        // Only a changed label is written, so a running countdown does not rebuild the string
        // every frame.
        std::string label = CountdownText(timer);
        if (label != missionHandler->timerText->text()) missionHandler->timerText->SetText(std::move(label));
    }
    if (timer <= 0 && !delivered) {
        if (missionHandler) missionHandler->MissionFail();
        SetMissionFlag(false);
    }
    if (delivered) {
        // Reported once: a mission object the handler did not create is not destroyed with the
        // completion and would otherwise advance the ordered pass on every frame.
        if (missionHandler && !_completionReported) missionHandler->MissionComplete();
        _completionReported = true;
        SetMissionFlag(false);
    }
}

std::string Missions::CountdownText(float seconds) {
    // The last frame of a countdown goes below zero; the label stops at 00:00 rather than
    // showing "-01:-01".
    const float left = seconds > 0 ? seconds : 0.0f;
    const int minutes = static_cast<int>(std::floor(left / 60.0f));
    const int secs = static_cast<int>(std::floor(std::fmod(left, 60.0f)));
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

void Missions::PickObject(engine::GameObject* obj) {
    if (missionType != MissionType::PickAndDrop || !obj || !obj->CompareTag(requiredTag)) return;
    pickedObject = obj;
    objectPicked = true;
    if (PlayerGrab) Show(PlayerGrab->pathDrawer, true);
    if (PathDrawer::instance) PathDrawer::instance->targetPoint = secondTargetPoint;
    Debug::Log("Obj Picked");
    if (PlayerGrabRaycast::instance) Show(PlayerGrabRaycast::instance->HintBtn, false);
}

void Missions::OnTriggerStay(engine::Collider& other) {
    if (missionType != MissionType::PickAndDrop || !objectPicked) return;
    if (!other.CompareTag(requiredTag) || &other.gameObject() != pickedObject.get()) return;
    engine::Transform& t = other.transform();
    t.SetParent(nullptr);
    if (secondTargetPoint)
        t.SetPositionAndRotation(secondTargetPoint->transform().position(), secondTargetPoint->transform().rotation());
    // The object stays in the zone for many physics steps; the first one schedules the delivery.
    if (!IsInvoking("DeliverObject")) Invoke("DeliverObject", 1.0f);
}

void Missions::DeliverObject() { delivered = true; }

void Missions::RegisterBreak() {
    if (missionType != MissionType::BreakMissions) return;
    ++breakCount;
    Debug::Log("Object Broken: " + std::to_string(breakCount));
    if (breakCount >= breakTarget) delivered = true;
}

void Missions::RegisterTVBreak() {
    if (missionType == MissionType::BreakTV) delivered = true;
}

void Missions::HintButton() {
    if (missionType != MissionType::PickAndDrop) return;
    if (PathDrawer::instance) PathDrawer::instance->targetPoint = firstTargetPoint;
    if (PlayerGrab) Show(PlayerGrab->pathDrawer, true);
    // A second hint while one is showing gets its full 5 s: the older timer would otherwise
    // hide the route early.
    if (hintRoutine) StopCoroutine(hintRoutine);
    hintRoutine = StartCoroutine(HintRoutine());
}

engine::Routine Missions::HintRoutine() {
    co_await engine::WaitForSeconds(5.0f);
    if (PlayerGrab) Show(PlayerGrab->pathDrawer, false);
    hintRoutine = {};
}

void Missions::OnDestroy() {
    // A mission replaced by a newer one leaves the flag to the newcomer.
    if (instance.Get() == this) SetMissionFlag(false);
    if (pickedObject) engine::Destroy(pickedObject.get());
}

void Missions::SetMissionFlag(bool running) {
    if (CatAI::Instance)
        CatAI::Instance->missionStarted = running;
    else if (running)
        Debug::LogWarning("Missions: no CatAI in the scene to carry the mission flag");
}
