// The app-open placement shown right after a mediated interstitial from a network other than
// Google's. Only its links are here so far.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::AdsManager {

class AppOpenAfterInter : public engine::MonoBehaviour {
public:
    // True from showing its app-open ad until that ad closes or fails to show; the next ordinary
    // app-open attempt that finds it set clears it instead of showing.
    static bool& IsAppOpenCalled();
};

}  // namespace BrimCode::AdsManager
