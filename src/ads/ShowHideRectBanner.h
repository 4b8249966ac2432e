// On a panel that shows the first network's big (medium-rectangle) banner while it is open:
// enabling the panel shows the banner and the Android logo (hiding the iOS one), disabling it
// hides the banner. Does nothing while the facade's master block is on.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class ShowHideRectBanner : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> androidLogo;  // optional
    engine::Ref<engine::GameObject> iosLogo;      // optional

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace BrimCode::AdsManager
