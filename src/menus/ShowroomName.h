// The garage's name plate: while the vehicle model it sits on is shown, `label` reads the
// vehicle's name. The garage shows one model at a time, so the plate always names the vehicle in
// view; nothing is stepped per frame.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
}

class ShowroomName final : public engine::MonoBehaviour {
public:
    std::string vehicleName;  // as the player reads it
    engine::Ref<engine::Text> label;

protected:
    void OnEnable() override;
};
