/*
 * Applies the remote ads switch to its own object on each enable.
 */
#include "ads/EnableDisableAdLabel.h"

#include "ads/AdsStaticVariable.h"
#include "platform/core/GameObject.h"

namespace BrimCode::AdsManager {

void EnableDisableAdLabel::OnEnable() { gameObject().SetActive(AdsStaticVariable::IsAdsEnabled()); }

}  // namespace BrimCode::AdsManager
