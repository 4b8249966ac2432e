// libFuzzer target: the remote-values parser must answer every input with a parsed set or a
// reason, never crash, hang or throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/RemoteConfigParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, sdk::RemoteValueKind> kinds{
        {"IsAdBreakEnable", sdk::RemoteValueKind::Bool},
        {"InterBreakTimeDelay", sdk::RemoteValueKind::Number},
        {"InterDelay", sdk::RemoteValueKind::Number},
    };
    std::string error;
    auto answer =
        sdk::ParseRemoteConfigAnswer(std::string_view(reinterpret_cast<const char*>(data), size), kinds, 65536, &error);
    if (!answer && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
