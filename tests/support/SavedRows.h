// Saved rows written behind the preference store's back, the way a tampered, older or foreign
// build's file holds them.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Sets `key` in <dataDir>/prefs.sqlite (a store file the game has made) to `sqlValue`, an SQL
// literal such as "9223372036854775807", "'abc'" or "2.5", in a row of `type` (0 integer,
// 1 float, 2 text). False when the file cannot be written.
bool WriteSavedRow(const std::filesystem::path& dataDir, const std::string& key, int type, const std::string& sqlValue);

}  // namespace testing_support
