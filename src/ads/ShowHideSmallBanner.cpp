/*
 * Turns each enabling into static banner calls on the facade; disabling undoes nothing.
 */
#include "ads/ShowHideSmallBanner.h"

#include "ads/AdCallController.h"

namespace BrimCode::AdsManager {

void ShowHideSmallBanner::OnEnable() {
    if (isShowBanner) AdCallController::ShowBanner();
    if (isHideBanner) AdCallController::HideBanner();
}

}  // namespace BrimCode::AdsManager
