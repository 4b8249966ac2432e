// The screen model: only what the game sets.
#pragma once

namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    // Seconds before the screen dims, or one of the SleepTimeout values.
    static int sleepTimeout();
    static void SetSleepTimeout(int v);
};

}  // namespace engine
