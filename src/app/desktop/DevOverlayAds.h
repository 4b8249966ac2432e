// The developer overlay's "Ads" page: the ad inspector's units with their states, its requests
// newest first (one opens to its context, sources, show and reward lifecycle), and each
// network's fault knobs for the whole network, one full-screen format or one unit, set through
// the same setter as --fault (SetAdFault).
#pragma once

namespace app {

class AdInspector;

struct AdsPageState {
    int openRequest = 0;        // a request to open on the next frame (0: none)
    int knobScope[2] = {0, 0};  // admob, max: which of the network's scopes its knobs show
};

// Builds the page inside its tab; `inspector` may be null (this run has none).
void BuildAdsPage(const AdInspector* inspector, AdsPageState& state);

}  // namespace app
