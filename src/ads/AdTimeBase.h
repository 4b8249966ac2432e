// What a wait of the ad managers counts: game time stands still while the game-time scale is 0,
// real time does not. The first network's retries and delayed calls wait in real time, the
// mediation network's in game time.
#pragma once

namespace BrimCode::AdsManager {

enum class AdTimeBase { Game, Real };

}  // namespace BrimCode::AdsManager
