// On a screen that shows or hides the small banner when it opens: enabling it runs the facade's
// ShowBanner when isShowBanner is set, then its HideBanner when isHideBanner is set (with both
// set, the banner is shown and at once hidden).
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class ShowHideSmallBanner : public engine::MonoBehaviour {
public:
    bool isShowBanner = false;
    bool isHideBanner = false;

protected:
    void OnEnable() override;
};

}  // namespace BrimCode::AdsManager
