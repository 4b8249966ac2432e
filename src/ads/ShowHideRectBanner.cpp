#include "ads/ShowHideRectBanner.h"

#include "ads/AdCallController.h"
#include "ads/AdmobManager.h"

namespace BrimCode::AdsManager {

void ShowHideRectBanner::OnEnable() {
    if (AdCallController::Instance()->isAdsBlock) return;
    AdmobManager::ShowBigRectbanner();
    if (androidLogo) androidLogo->SetActive(true);
    if (iosLogo) iosLogo->SetActive(false);
}

void ShowHideRectBanner::OnDisable() {
    // A panel closed as the run ends has nothing to hide.
    if (engine::Engine::Current().shuttingDown()) return;
    if (AdCallController::Instance()->isAdsBlock) return;
    AdmobManager::HideBigRectBanner();
}

}  // namespace BrimCode::AdsManager
