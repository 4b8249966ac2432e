// A marker a scene object can carry; it has no state and no behaviour.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::SolarEnginAnalytic {

class IDFA_Handler : public engine::MonoBehaviour {};

}  // namespace BrimCode::SolarEnginAnalytic
