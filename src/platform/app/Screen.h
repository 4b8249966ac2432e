// The screen: its size in pixels (headless runs keep 1280 x 720; the desktop front-end sets the
// window's size) and its sleep setting.
#pragma once

namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    static int width();   // pixels
    static int height();  // pixels
    // Sizes below 1 pixel are refused with an error line.
    static void SetResolution(int width, int height);

    // Seconds before the screen dims, or one of the SleepTimeout values.
    static int sleepTimeout();
    static void SetSleepTimeout(int v);
};

}  // namespace engine
