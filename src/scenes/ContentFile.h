// Reading a file of level data (content/): its whole text, refused when it cannot be read or is
// larger than its kind allows. Every refusal is an error line that starts with `label` and names
// the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace scenes {

// `kind` names the file in the message ("a house file" has at most N bytes).
std::optional<std::string> ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           const std::string& label, const std::string& kind);
// "<label>: <file> refused: <error>", an error line.
void LogContentRefusal(const std::string& label, const std::filesystem::path& file, const std::string& error);

// Reads the file and parses its text with `parse(text, error)`, which returns an optional; a
// refusal of either is an error line naming the file.
template <class Parse>
auto LoadContent(const std::filesystem::path& file, std::size_t maxBytes, const std::string& label,
                 const std::string& kind, Parse parse) -> decltype(parse(std::string(), std::declval<std::string&>())) {
    const std::optional<std::string> text = ReadContentFile(file, maxBytes, label, kind);
    if (!text) return std::nullopt;
    std::string error;
    auto parsed = parse(*text, error);
    if (!parsed) LogContentRefusal(label, file, error);
    return parsed;
}

}  // namespace scenes
