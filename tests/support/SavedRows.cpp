#include "support/SavedRows.h"

#include <sqlite3.h>

namespace testing_support {

bool WriteSavedRow(const std::filesystem::path& dataDir, const std::string& key, int type,
                   const std::string& sqlValue) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // The key is bound; the value is spliced on purpose, so any SQL literal can be stored.
    const std::string sql =
        "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, " + std::to_string(type) + ", " + sqlValue + ")";
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

}  // namespace testing_support
