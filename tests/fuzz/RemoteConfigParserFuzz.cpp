// libFuzzer target: the remote-values parser (both answer shapes) and the template reader of the
// local endpoint must answer every input with a result or a reason, never crash, hang or throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/RemoteConfigParser.h"
#include "sdk/RemoteConfigTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, sdk::RemoteValueKind> kinds{
        {"IsAdBreakEnable", sdk::RemoteValueKind::Bool},
        {"InterBreakTimeDelay", sdk::RemoteValueKind::Number},
        {"InterDelay", sdk::RemoteValueKind::Number},
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto answer = sdk::ParseRemoteConfigAnswer(text, kinds, 65536, &error);
    if (!answer && error.empty()) __builtin_trap();  // a refusal always says why
    error.clear();
    auto served = sdk::ServedRemoteAnswer(text, 65536, &error);
    if (!served && error.empty()) __builtin_trap();
    // What the endpoint serves for a template is an answer the fetch reads.
    if (served && served->shape == sdk::RemoteFileShape::Template &&
        !sdk::ParseRemoteConfigAnswer(served->body, {}, 1 << 20, &error))
        __builtin_trap();
    return 0;
}
