/*
 * Sets its own object active or inactive from the remote switch at each enable.
 */
#include "ads/EnableDisableRewardedBtn.h"

#include "ads/AdsStaticVariable.h"
#include "platform/core/GameObject.h"

namespace BrimCode::AdsManager {

void EnableDisableRewardedBtn::OnEnable() { gameObject().SetActive(AdsStaticVariable::IsEnableRewardBtn()); }

}  // namespace BrimCode::AdsManager
