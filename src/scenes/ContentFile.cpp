/*
 * Loads a content file whole, in binary, or logs one error line and returns an empty optional. The
 * size is checked before the text is copied into memory.
 */
#include "scenes/ContentFile.h"

#include <fstream>
#include <sstream>

#include "platform/core/Debug.h"

namespace scenes {

std::optional<std::string> ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           const std::string& label, const std::string& kind) {
    // With an error_code a missing file does not throw; it joins the unopened stream in a single
    // refusal.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        engine::Debug::LogError(label + ": cannot read " + file.string());
        return std::nullopt;
    }
    // A file of exactly maxBytes still passes.
    if (size > maxBytes) {
        engine::Debug::LogError(label + ": " + file.string() + " refused: is " + std::to_string(size) + " bytes; " +
                                kind + " has at most " + std::to_string(maxBytes));
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void LogContentRefusal(const std::string& label, const std::filesystem::path& file, const std::string& error) {
    engine::Debug::LogError(label + ": " + file.string() + " refused: " + error);
}

}  // namespace scenes
