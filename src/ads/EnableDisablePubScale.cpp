/*
 * Applies the remote switch to its own object on each enable.
 */
#include "ads/EnableDisablePubScale.h"

#include "ads/AdsStaticVariable.h"
#include "platform/core/GameObject.h"

void EnableDisablePubScale::OnEnable() {
    gameObject().SetActive(BrimCode::AdsManager::AdsStaticVariable::EnablePubScale());
}
