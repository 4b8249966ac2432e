#include "ads/ad_break/AdBreakManager.h"

namespace BrimCode::AdBreak {

engine::StaticHandle<AdBreakManager> AdBreakManager::_instance;

void AdBreakManager::Awake() { _instance.Register(this); }
void AdBreakManager::OnDestroy() { _instance.Unregister(this); }
void AdBreakManager::ResetAdBreaks() { ++_resetCount; }

}  // namespace BrimCode::AdBreak
