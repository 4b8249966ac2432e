#include "platform/prefs/PlayerPrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// Marks a file as ours, so a foreign SQLite database is not mistaken for a store.
constexpr const char* kAppId = "mischief-prefs-1";
constexpr int kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;

// By length: keys and texts are bound with their length, so they may hold NUL bytes.
std::string ColumnString(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Debug::LogError(std::string("Preference store: ") + (err ? err : "error") + " in \"" + sql + "\"");
        sqlite3_free(err);
        return false;
    }
    return true;
}
}  // namespace

PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path dataDir) {
    if (dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Debug::LogError("Preference store: cannot create data folder " + dataDir.string() + ": " + ec.message() +
                        "; preferences are kept in memory only");
        return;
    }
    file_ = dataDir / "prefs.sqlite";
    if (!Open() || !Load()) {
        // A file that another running copy of the game holds locked is not damaged: moving it
        // aside would lose that copy's progress. This run keeps its preferences in memory.
        const int rc = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            Debug::LogError("Preference store: " + file_.string() +
                            " is in use by another run of the game; preferences are kept in memory only");
            sqlite3_close(db_);
            db_ = nullptr;
            values_.clear();
            return;
        }
        SetAside("unreadable or not a preference store");
        if (!Open() || !Load()) {
            Debug::LogError("Preference store: cannot create " + file_.string() + "; preferences are kept in memory only");
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            values_.clear();
        }
    }
}

PlayerPrefsStore::~PlayerPrefsStore() {
    if (db_) sqlite3_close(db_);
}

bool PlayerPrefsStore::Open() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

bool PlayerPrefsStore::Load() {
    values_.clear();
    // Any read error below means a damaged or foreign file.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!ok) return false;

    int tables = 0;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK) return false;
    if (sqlite3_step(st) == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (tables == 0) {
        // A new file: lay out the schema.
        std::string sql = std::string("BEGIN; CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                                      "INSERT INTO meta VALUES('app','") + kAppId + "'); COMMIT;";
        return Exec(db_, sql.c_str());
    }
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key='app'", -1, &st, nullptr) != SQLITE_OK) return false;
    ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == kAppId;
    sqlite3_finalize(st);
    if (!ok) return false;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = ColumnString(st, 0);
        switch (sqlite3_column_int(st, 1)) {
            case kTypeInt: values_[key] = sqlite3_column_int(st, 2); break;
            case kTypeFloat: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
            default: values_[key] = ColumnString(st, 2);
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

void PlayerPrefsStore::SetAside(const std::string& why) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::remove(side, ec);
    }
    setAside_ = aside;
    Debug::LogError("Preference store: " + file_.string() + " is " + why + "; moved to " + aside.string() +
                    ", starting with defaults");
}

int PlayerPrefsStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float PlayerPrefsStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void PlayerPrefsStore::Set(const std::string& key, Value v) {
    values_[key] = std::move(v);
    dirty_.insert(key);
}
void PlayerPrefsStore::SetInt(const std::string& key, int v) { Set(key, v); }
void PlayerPrefsStore::SetFloat(const std::string& key, float v) { Set(key, v); }
void PlayerPrefsStore::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool PlayerPrefsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PlayerPrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    dirty_.insert(key);
}

void PlayerPrefsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PlayerPrefsStore::Save() {
    if (!db_ || (dirty_.empty() && !clearAll_)) return true;
    if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
    bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs");
    sqlite3_stmt* up = nullptr;
    sqlite3_stmt* del = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "INSERT INTO prefs(key,type,value) VALUES(?1,?2,?3) "
                                       "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value",
                                  -1, &up, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto v = values_.find(key);
        sqlite3_stmt* st = v == values_.end() ? del : up;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v != values_.end()) {
            if (auto* i = std::get_if<int>(&v->second)) {
                sqlite3_bind_int(st, 2, kTypeInt);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&v->second)) {
                sqlite3_bind_int(st, 2, kTypeFloat);
                sqlite3_bind_double(st, 3, *f);
            } else {
                const auto& s = std::get<std::string>(v->second);
                sqlite3_bind_int(st, 2, kTypeString);
                sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(up);
    sqlite3_finalize(del);
    if (ok && Exec(db_, "COMMIT")) {
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    Debug::LogError(std::string("Preference store: saving to ") + file_.string() + " failed: " + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
}

namespace PlayerPrefs {
namespace {
PlayerPrefsStore& S() { return Engine::Current().prefs(); }
}  // namespace
int GetInt(const std::string& k, int d) { return S().GetInt(k, d); }
float GetFloat(const std::string& k, float d) { return S().GetFloat(k, d); }
std::string GetString(const std::string& k, const std::string& d) { return S().GetString(k, d); }
void SetInt(const std::string& k, int v) { S().SetInt(k, v); }
void SetFloat(const std::string& k, float v) { S().SetFloat(k, v); }
void SetString(const std::string& k, const std::string& v) { S().SetString(k, v); }
bool HasKey(const std::string& k) { return S().HasKey(k); }
void DeleteKey(const std::string& k) { S().DeleteKey(k); }
void DeleteAll() { S().DeleteAll(); }
void Save() { S().Save(); }
}  // namespace PlayerPrefs

}  // namespace engine
