// The facade's remote-configuration start-up: dependency check, analytics set-up, the in-app
// defaults of the switch table, fetch, activation, the restart after a failed fetch and the
// diagnostic dump. Owned by the facade, whose start routine begins it (FirebaseInit) and whose
// public operations of the same names reach it; its routines run on the facade.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "sdk/Firebase.h"

namespace BrimCode::AdsManager {

class RemoteValuesStartup {
public:
    explicit RemoteValuesStartup(engine::MonoBehaviour& host) : _host(host) {}

    void FirebaseInit();
    void FetchDataAsync();
    sdk::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
    // Rounds of failed fetches since the last successful one (drives the restart delay).
    int failedFetchRounds() const { return _failedFetchRounds; }
    // Seconds of real time before the chain restarts after the given failed round (1, 2, ...):
    // 2, 4, 8, ... capped at 300.
    static float RestartDelayForRound(int round);

private:
    void OnDependencyCheck(sdk::DependencyStatus status);
    void InitFirebaseData();
    void FetchComplete(const sdk::Task<>& fetchTask);
    void GetRemoteData();
    void CheckInterNet();
    void ScheduleChainRestart();
    engine::Routine RestartChainAfter(float seconds);
    // Runs `step` on this start-up while its host lives: answers that arrive after the facade has
    // gone are dropped.
    template <class Step>
    auto WhileAlive(Step step);

    engine::MonoBehaviour& _host;
    sdk::DependencyStatus _dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    int _failedFetchRounds = 0;
    bool _restartPending = false;
};

}  // namespace BrimCode::AdsManager
