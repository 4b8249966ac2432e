#include "ads/AppOpenAfterInter.h"

#include "sdk/ServiceHub.h"
#include "platform/core/PerRun.h"

namespace BrimCode::AdsManager {

namespace {
struct AfterInterShared {
    bool isAppOpenCalled = false;
};
}  // namespace

bool& AppOpenAfterInter::IsAppOpenCalled() {
    return engine::PerRun<AfterInterShared>().isAppOpenCalled;
}

}  // namespace BrimCode::AdsManager
