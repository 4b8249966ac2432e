/*
 * Reports the memory size held in AppState and lets a simulation replace it; zero is accepted, and
 * a refused size leaves the old value.
 */
#include "platform/app/SystemInfo.h"

#include <string>

#include "platform/app/AppState.h"
#include "platform/core/Debug.h"

namespace engine {

int SystemInfo::systemMemorySize() { return AppState::Get().systemMemoryMB; }

void SystemInfo::SetSystemMemorySize(int megabytes) {
    if (megabytes < 0) {
        Debug::LogError("SystemInfo: a negative memory size (" + std::to_string(megabytes) + " MB) was refused");
        return;
    }
    AppState::Get().systemMemoryMB = megabytes;
}

}  // namespace engine
