// Offers the scene's missions one at a time: waits, shows the offer panel with time frozen,
// creates the accepted mission and shows the complete and fail panels. Missions are offered in
// list order until each has been completed once, then at random. The offer order is not saved;
// a completed mission wins the level chosen in the menu (the mode's next level opens) and is
// reported to analytics with the level's start.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/Text.h"

class MissionHandler : public engine::MonoBehaviour {
public:
    std::vector<std::string> missionTexts;         // offer text of mission i
    std::vector<engine::Prefab> missionPrefabs;    // mission object i, holding a Missions component
    engine::Ref<engine::GameObject> missionPopup;  // the offer panel
    engine::Ref<engine::Text> missionTextUI;       // the offer text in the panel
    engine::Ref<engine::GameObject> MissionCompPanel;
    engine::Ref<engine::GameObject> MissionFailPanel;
    engine::Ref<engine::Text> timerText;            // countdown label of the play screen
    engine::Ref<engine::GameObject> player;         // moved to a mission's spawn point
    float missionCallDelay = 20;                    // seconds of game time before each offer
    int currentMissionIndex = -1;                   // mission last offered
    int progressionIndex = 0;                       // next mission of the ordered pass
    bool allSequentialDone = false;                 // offers are random from now on
    engine::Ref<engine::GameObject> activeMission;  // the live mission object
    std::uint32_t randomSeed = 1;                   // seed of the random offers, so runs repeat

    engine::Routine CallMissionAfterDelay(float time);
    void CallMission();
    void AcceptMission();
    void DeclineMission();
    void MissionComplete();
    void MissionFail();
    void ContinueGame();
    void RestartMission();
    engine::Routine RestartMissionAfterDelay(float time);
    void timeScale(float time);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::mt19937 _random;
};
