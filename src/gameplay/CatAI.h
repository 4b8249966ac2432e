// The house cat. Its single instance also carries the scene-wide flag that a mission is
// running, which the mission flow sets and clears and the grab component and the cat read.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class CatAI : public engine::MonoBehaviour {
public:
    // The cat that woke last; reads empty once that cat is destroyed.
    static inline engine::StaticHandle<CatAI> Instance;

    // True exactly while a mission runs in the scene; false at scene start.
    bool missionStarted = false;

protected:
    void Awake() override;
};
