// The screen model: what the game sets, and the size the cameras draw to (1280 x 720 pixels in
// headless runs).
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
    // Pixels.
    static int width();
    static int height();
    // Sizes below 1 pixel are refused with an error line.
    static void SetResolution(int width, int height);
};

}  // namespace engine
