// On a rewarded-video button: each time the button is enabled it stays shown only while the
// remote switch "EnableRewardBtn" (IsEnableRewardBtn) is on, else it turns itself off until
// something enables it again.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class EnableDisableRewardedBtn : public engine::MonoBehaviour {
protected:
    void OnEnable() override;
};

}  // namespace BrimCode::AdsManager
