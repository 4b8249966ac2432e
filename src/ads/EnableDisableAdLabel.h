// On an "AD" label of a button: each time the label is enabled it stays shown only while ads are
// enabled remotely (IsAdsEnabled), else it turns itself off until something enables it again.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class EnableDisableAdLabel : public engine::MonoBehaviour {
protected:
    void OnEnable() override;
};

}  // namespace BrimCode::AdsManager
