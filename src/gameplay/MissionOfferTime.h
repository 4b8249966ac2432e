// The time a mission offer allows, on the offer's card: "TIME ALLOWED 2:00" for the mission the
// handler offers now, from the times of its missions in offer order. Written only when the
// offer changes.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

class MissionHandler;

namespace engine {
class Text;
}  // namespace engine

class MissionOfferTime : public engine::MonoBehaviour {
public:
    engine::Ref<MissionHandler> handler;
    engine::Ref<engine::Text> label;
    std::vector<float> seconds;  // each mission's time, game seconds, as the handler orders them

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();
    int shown_ = -2;  // the offer index written last
};
