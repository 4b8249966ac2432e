// Reads the remote-values answer of the endpoint, in either of two shapes.
//
// The service's fetch answer (told by its "state"):
//   {"entries": {"IsAdBreakEnable": "false", "InterBreakTimeDelay": "12.5"},
//    "state": "UPDATE", "templateVersion": "7"}
// Values are texts. Each is read as its key's default is (ConfigValue's typed reads: booleans
// "true"/"false" and the other spellings of ConfigValue::ToBool, numbers, any text); a value that
// does not read so is refused alone, named in `refused`, and its key keeps its in-app default.
// States: UPDATE (the entries are the new set), NO_CHANGE (nothing new: the values last
// activated stay), NO_TEMPLATE and EMPTY_CONFIG (no values: the in-app defaults). Any other
// state, INSTANCE_STATE_UNSPECIFIED included, refuses the answer.
//
// Our own file shape (no "state"):
//   {"entries": {"InterBreakTimeDelay": 12.5, "IsAdBreakEnable": "false", ...}}
// Values may be JSON booleans, numbers or strings. A key with a registered default must carry a
// value of the default's kind (a boolean, or a number, also in text form); anything else rejects
// the whole answer, so a half-understood set is never activated.
//
// In both, keys without a default are kept as text. Answers larger than maxBytes or nested deeper
// than 8 levels are refused.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class RemoteValueKind { Bool, Number, String };

enum class RemoteAnswerShape { Entries, Fetch };
enum class RemoteTemplateState { Update, NoChange, NoTemplate, EmptyConfig };
// The service's name of a state ("UPDATE", "NO_CHANGE", ...).
const char* ToString(RemoteTemplateState s);

struct RemoteConfigAnswer {
    RemoteAnswerShape shape = RemoteAnswerShape::Entries;
    RemoteTemplateState state = RemoteTemplateState::Update;  // Entries: always Update
    std::string templateVersion;                 // the fetch answer's, empty when it carries none (shown safe)
    std::map<std::string, std::string> entries;  // value in text form ("true", "12.5", ...)
    std::vector<std::string> refused;            // one reason per refused value, naming its key
};

std::optional<RemoteConfigAnswer> ParseRemoteConfigAnswer(std::string_view body,
                                                          const std::map<std::string, RemoteValueKind>& expected,
                                                          std::size_t maxBytes, std::string* error);

// Shortest text that reads back as the same double ("12.5", "35").
std::string NumberText(double v);

}  // namespace sdk
