// What the analytics code needs to know of the ad facade, kept below it so that analytics does
// not depend on the ad framework: whether the remote-configuration and analytics service is
// initialised (the facade's FirebaseInitialized flag lives here) and whether a facade exists.
// One value per run.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace BrimCode::Analytics {

class AnalyticsReadiness {
public:
    // The facade's flag; written by the facade only, on the main thread.
    static bool& FirebaseInitialized();
    // The facade registers itself when it wakes.
    static void SetFacade(engine::MonoBehaviour* facade);
    static bool FacadeExists();
};

}  // namespace BrimCode::Analytics
