// What the device tells about itself.
#pragma once

namespace engine {

class SystemInfo {
public:
    static int systemMemorySize();  // MB
    // Simulation: a negative size is refused with an error line.
    static void SetSystemMemorySize(int megabytes);
};

}  // namespace engine
