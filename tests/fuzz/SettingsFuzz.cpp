// libFuzzer target: the readers of the build and simulation settings files must answer every
// text with settings or a reason, never crash, hang or throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!sdk::ParseBuildSettings(text, &error) && error.empty()) __builtin_trap();  // a refusal says why
    error.clear();
    if (!sdk::ParseSimulationSettings(text, &error) && error.empty()) __builtin_trap();
    return 0;
}
