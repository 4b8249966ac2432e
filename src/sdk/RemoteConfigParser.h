// Reads the remote-values answer of the endpoint:
//   {"entries": {"InterBreakTimeDelay": 12.5, "IsAdBreakEnable": "false", ...}}
// Values may be JSON booleans, numbers or strings. A key with a registered default must carry a
// value of the default's kind (a boolean, or a number, also in text form); anything else rejects
// the whole answer, so a half-understood set is never activated. Keys without a default are kept
// as text. Answers larger than maxBytes or nested deeper than 8 levels are refused.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

enum class RemoteValueKind { Bool, Number, String };

struct RemoteConfigAnswer {
    std::map<std::string, std::string> entries;  // value in text form ("true", "12.5", ...)
};

std::optional<RemoteConfigAnswer> ParseRemoteConfigAnswer(std::string_view body,
                                                          const std::map<std::string, RemoteValueKind>& expected,
                                                          std::size_t maxBytes, std::string* error);

// Shortest text that reads back as the same double ("12.5", "35").
std::string NumberText(double v);

}  // namespace sdk
