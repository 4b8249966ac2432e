// One mission on its mission object: the countdown, the objective and the hint. The object
// also carries the drop zone, a trigger volume, for a carry mission. Created by the scene's
// MissionHandler when the player accepts an offer, and destroyed when the mission ends.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class MissionHandler;
class PlayerGrabRaycast;

class Missions : public engine::MonoBehaviour {
public:
    enum class MissionType {
        PickAndDrop = 0,    // carry one object with the required tag into the drop zone
        BreakMissions = 1,  // smash a number of thrown objects
        BreakTV = 2,        // break the television
    };

    Missions();

    // The mission object that woke last; reads empty once it is destroyed.
    static inline engine::StaticHandle<Missions> instance;
    // The first mission on an active object, as engine::FindObjectOfType<Missions>() finds it,
    // looked for among the run's missions (each is listed when made) rather than every object.
    static Missions* FindActive();

    bool isdropMission = false;     // shows the hint button, and the route while carrying
    int breakTarget = 3;            // breaks a BreakMissions mission needs
    int breakCount = 0;             // breaks counted so far
    engine::Coroutine hintRoutine;  // the running hint timer
    MissionType missionType = MissionType::PickAndDrop;
    float timer = 120;                                  // seconds of game time left
    engine::Ref<engine::GameObject> firstTargetPoint;   // where the object to carry waits
    engine::Ref<engine::GameObject> secondTargetPoint;  // drop point; the delivered object lands here
    engine::Ref<engine::GameObject> SpawnPoint;         // where the player starts the mission
    std::string requiredTag = "PickItem";
    bool objectPicked = false;
    bool delivered = false;                      // the objective is met, whatever the kind
    engine::Ref<MissionHandler> missionHandler;  // found at start
    engine::Ref<PlayerGrabRaycast> PlayerGrab;   // found at start
    engine::Ref<engine::GameObject> pickedObject;

    // The player grabbed obj; only the required object of a carry mission counts.
    void PickObject(engine::GameObject* obj);
    void DeliverObject();
    // One break; only a BreakMissions mission counts it.
    void RegisterBreak();
    // The television broke; only a BreakTV mission completes on it.
    void RegisterTVBreak();
    // Shows the route to the object to carry for 5 s of game time.
    void HintButton();
    engine::Routine HintRoutine();
    // The per-frame step, once: countdown, label, and the end of the mission.
    void text();

    // "MM:SS" of whole minutes and seconds left; never below "00:00".
    static std::string CountdownText(float seconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void SetMissionFlag(bool running);
    bool _completionReported = false;
};
