#include "ads/AppOpenAfterInter.h"

#include "platform/core/PerRun.h"
#include "sdk/ServiceHub.h"

namespace BrimCode::AdsManager {

namespace {
struct AfterInterShared {
    bool isAppOpenCalled = false;
};
}  // namespace

bool& AppOpenAfterInter::IsAppOpenCalled() { return engine::PerRun<AfterInterShared>().isAppOpenCalled; }

}  // namespace BrimCode::AdsManager
