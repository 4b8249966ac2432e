/*
 * Keeps key-value preferences in an in-memory map backed by one SQLite file. The constructor opens
 * the file, checks it and loads every row, moving a damaged or foreign file aside and falling back
 * to memory alone when no file can be used. Reads are answered from the map; writes change the map
 * and note the key as dirty, and nothing reaches the disk until a save writes the noted changes in
 * one transaction. Commits made while a group is open are held until the last group closes. The
 * free functions at the end forward to the current engine's store.
 */
#include "platform/prefs/PlayerPrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// These numbers are written to the type column of saved files, so changing one makes existing rows
// read as another type.
constexpr int kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;

// By length: keys and texts are bound with their length, so they may hold NUL bytes.
std::string ColumnString(sqlite3_stmt* st, int column) {
    // The text is asked for before its length: the text call may convert the value, and the byte
    // count is that of the converted form. A null pointer, as for an SQL NULL, becomes an empty
    // string.
    const unsigned char* t = sqlite3_column_text(st, column);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    // SQLite allocates the message, so it is released with sqlite3_free, after the log line has
    // copied it.
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Debug::LogError(std::string("Preference store: ") + (err ? err : "error") + " in \"" + sql + "\"");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Past float's range a stored real is an infinity, not an undefined conversion.
float ToFloat(double d) {
    // The range is checked first because converting a double beyond float's range is undefined.
    // NaN fails both comparisons and is converted as NaN.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A number in an integer row: a whole one (however large: SQLite keeps integers past 64 bits
// as reals) is an integer, the nearest 64-bit one; a fraction is a float, the wrong type.
PlayerPrefsStore::Value WholeOrFloat(double d) {
    // 2^63 is exact as a double but one past the largest 64-bit integer, hence >= above and <
    // below. So 3.0 gives the integer 3, 2.5 stays a float, and 1e19 gives the largest integer. An
    // infinity skips the fraction test and is clamped like any large number.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(d) || (std::isfinite(d) && d != std::trunc(d))) return static_cast<float>(d);
    if (d >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (d < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Runs one statement with no result rows quietly: failures are reported by the caller, which
// knows what they mean.
int Run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
}  // namespace

// Tries the file at most twice: once as found and, if that one had to be moved aside, once more as
// a new file. Every failure ends in a usable store without a database, never in an exception from
// the SQLite calls.
PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path dataDir, std::string applicationId)
    : appId_(std::move(applicationId)) {
    // No folder means memory only by choice, so nothing is logged.
    if (dataDir.empty()) return;
    if (appId_.empty()) {
        Debug::LogError("Preference store: no application id is set for the store in " + dataDir.string() +
                        "; preferences are kept in memory only");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Debug::LogError("Preference store: cannot create data folder " + dataDir.string() + ": " + ec.message() +
                        "; preferences are kept in memory only");
        return;
    }
    file_ = dataDir / "prefs.sqlite";
    // A folder this run cannot write to (a read-only medium, another user's folder): what is
    // saved there is still the player's, so it is read; nothing is written or moved.
    if (::access(dataDir.c_str(), W_OK) != 0 ||
        (std::filesystem::exists(file_, ec) && ::access(file_.c_str(), W_OK) != 0)) {
        // Set before the file is opened, because Load consults it to avoid laying out tables in an
        // empty file. It stays set on each return below, so Save goes on refusing for this run.
        readOnly_ = true;
        if (!std::filesystem::exists(file_, ec)) {
            Debug::LogError("Preference store: " + dataDir.string() +
                            " is read-only and holds no saved values; this run starts with defaults and saving "
                            "is refused");
            return;
        }
        // A damaged or foreign file is not moved aside here, since the folder may not be written
        // to; whatever the outcome, it stays in place.
        Opened ro = OpenAndLoad(true);
        if (ro.outcome != Outcome::Ok) {
            KeepInMemory(file_.string() + " is in a read-only folder and cannot be read (" + ro.reason +
                         "); it is left as it is");
            return;
        }
        Debug::LogError("Preference store: " + dataDir.string() +
                        " is read-only; the saved values are read, and saving is refused for this run");
        return;
    }
    Opened first = OpenAndLoad(false);
    switch (first.outcome) {
        case Outcome::Ok:
            return;
        case Outcome::InUse:
            // A file that another running copy of the game holds locked is not damaged: moving
            // it aside would lose that copy's progress.
            KeepInMemory(file_.string() + " is in use by another run of the game");
            return;
        case Outcome::Failed:
            // Nothing wrong with the file as far as anyone knows (or there is none): leave it.
            KeepInMemory("cannot use " + file_.string() + ": " + first.reason);
            return;
        case Outcome::Damaged:
        case Outcome::Foreign:
            // Only these two outcomes blame the file's content, so only they go on to move it.
            break;
    }
    if (!SetAside(first.outcome, first.reason)) return;
    // The old file is gone from this name, so opening creates an empty one and Load lays out its
    // tables. A second failure of whatever kind ends in memory, so there is no loop of moving
    // files aside.
    Opened fresh = OpenAndLoad(false);
    if (fresh.outcome != Outcome::Ok)
        KeepInMemory("cannot create a new store at " + file_.string() + ": " + fresh.reason);
}

PlayerPrefsStore::~PlayerPrefsStore() {
    if (db_) sqlite3_close(db_);
}

// With no connection, Save has nowhere to write and, unless the store is read-only, reports
// success. The values are dropped too, so nothing from a rejected file shows through as a
// preference.
void PlayerPrefsStore::KeepInMemory(const std::string& message) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
    Debug::LogError("Preference store: " + message + "; preferences are kept in memory only");
}

// Reads the connection's last error, so it must run before any further SQLite call that would
// replace it. Finalizing the failed statement first is fine, as that reports the same error again.
PlayerPrefsStore::Opened PlayerPrefsStore::Failure(const std::string& what) const {
    // SQLite's primary code says whether the file's content is at fault or the file system.
    const int rc = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    const std::string why = what + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open the file");
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
    // SQLITE_BUSY, and so counts as in use.
    switch (rc) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return {Outcome::Damaged, why};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Outcome::InUse, why};
        default:
            return {Outcome::Failed, why};
    }
}

// Expects no open connection, since it overwrites the handle. When Load fails the connection stays
// open, and the caller closes it through KeepInMemory or SetAside.
PlayerPrefsStore::Opened PlayerPrefsStore::OpenAndLoad(bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the error text, so
        // the message is copied out before the handle is closed.
        Opened r{Outcome::Failed,
                 std::string("cannot open the file: ") + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return r;
    }
    // Waits up to two seconds for another process's lock before a call reports busy, so a brief
    // save elsewhere is not taken for a file in use.
    sqlite3_busy_timeout(db_, 2000);
    return Load();
}

// Checks in order: integrity, whether the file is empty, whose it is, then its rows. Each step
// trusts the ones before it, and only an empty file is ever written to here.
PlayerPrefsStore::Opened PlayerPrefsStore::Load() {
    values_.clear();
    sqlite3_stmt* st = nullptr;
    // Opening does not read the content, so a file that is no database, or one held locked, first
    // shows itself in this statement.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return Failure("reading it");
    int rc = sqlite3_step(st);
    std::string check = rc == SQLITE_ROW ? ColumnString(st, 0) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return Failure("reading it");
    // Damage found by the check comes back as a row of text, not as an error code, so Failure
    // could not classify it.
    if (check != "ok") return {Outcome::Damaged, "its integrity check fails: " + check};

    int tables = 0;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK)
        return Failure("reading it");
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return Failure("reading it");
    if (tables == 0 && readOnly_) return {};  // an empty file: nothing saved yet
    if (tables == 0) {
        // A new file: lay out the schema, marked with the application id (bound, never spliced
        // into the SQL text).
        if (Run(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Failure("laying out a new store");
        // Tables and mark are committed together: tables without the mark would be taken for a
        // foreign file on the next run. The value column has no declared type, so SQLite keeps
        // each value in the form it was bound.
        bool ok = Run(db_,
                      "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);") == SQLITE_OK;
        ok = ok && sqlite3_prepare_v2(db_, "INSERT INTO meta VALUES('app', ?1)", -1, &st, nullptr) == SQLITE_OK;
        if (st) {
            sqlite3_bind_text(st, 1, appId_.c_str(), static_cast<int>(appId_.size()), SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_finalize(st);
        }
        ok = ok && Run(db_, "COMMIT") == SQLITE_OK;
        if (ok) return {};
        // The error is taken before the rollback, which would replace it.
        Opened r = Failure("laying out a new store");
        Run(db_, "ROLLBACK");
        // Whatever went wrong while writing a new, empty file is the file system's doing.
        if (r.outcome == Outcome::Damaged) r.outcome = Outcome::Failed;
        return r;
    }
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key='app'", -1, &st, nullptr) != SQLITE_OK) {
        Opened r = Failure("reading its marks");
        // No table of ours: another program's database.
        if (r.outcome == Outcome::Failed && (sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR)
            return {Outcome::Foreign, "it is not a preference store (" + std::string(sqlite3_errmsg(db_)) + ")"};
        return r;
    }
    rc = sqlite3_step(st);
    std::string id = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT ? ColumnString(st, 0) : "";
    sqlite3_finalize(st);
    // Finding no row is not a read error; the comparison below decides that case.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failure("reading its marks");
    if (id != appId_) return {Outcome::Foreign, "it is not a preference store of this application"};
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        Opened r = Failure("reading its values");
        if (r.outcome == Outcome::Failed && (sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR)
            return {Outcome::Foreign, "it has no table of values (" + std::string(sqlite3_errmsg(db_)) + ")"};
        return r;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = ColumnString(st, 0);
        // What the row holds decides, not what its type column claims: a text in an integer row
        // is a text, which an integer read takes for the default (and says so).
        const int held = sqlite3_column_type(st, 2);
        switch (sqlite3_column_int(st, 1)) {
            case kTypeInt:
                if (held == SQLITE_INTEGER)
                    values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(st, 2));
                else if (held == SQLITE_FLOAT)
                    values_[key] = WholeOrFloat(sqlite3_column_double(st, 2));
                else
                    values_[key] = ColumnString(st, 2);
                break;
            case kTypeFloat:
                if (held == SQLITE_INTEGER || held == SQLITE_FLOAT)
                    values_[key] = ToFloat(sqlite3_column_double(st, 2));
                else
                    values_[key] = ColumnString(st, 2);
                break;
            // Texts, and rows whose type number is unknown, are both kept as text.
            default:
                values_[key] = ColumnString(st, 2);
        }
    }
    sqlite3_finalize(st);
    // A read that breaks off midway drops the rows already loaded, so the store never runs on part
    // of its values.
    if (rc != SQLITE_DONE) {
        values_.clear();
        return Failure("reading its values");
    }
    return {};
}

// Closes the connection before moving the file, so no open handle follows it to its new name. On
// failure it has already switched to memory, and the caller only has to return.
bool PlayerPrefsStore::SetAside(Outcome why, const std::string& reason) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    const char* tag = why == Outcome::Foreign ? ".foreign-" : ".damaged-";
    // A name no earlier set-aside file holds: two in one second must not replace each other.
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    // The side files' names must be free as well, since they move along. symlink_status does not
    // follow links, so a dangling link also counts as taken.
    auto taken = [&](const std::filesystem::path& p) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            std::filesystem::path q = p;
            q += suffix;
            if (std::filesystem::exists(std::filesystem::symlink_status(q, ec))) return true;
        }
        return false;
    };
    std::filesystem::path aside;
    // With a stamp of 100 the names tried are prefs.sqlite.damaged-100, then the same with -2, up
    // to -1000. An empty path after the loop means all were taken.
    for (int n = 1; n <= 1000; ++n) {
        aside = file_;
        aside += tag + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : "");
        if (!taken(aside)) break;
        aside.clear();
    }
    if (aside.empty()) {
        KeepInMemory(file_.string() + " is unusable (" + reason + ") and no free name is left to move it aside to");
        return false;
    }
    // The main file goes first: if it cannot be moved, its side files are still beside it.
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        KeepInMemory(file_.string() + " is unusable (" + reason + ") and cannot be moved aside to " + aside.string() +
                     ": " + ec.message());
        return false;
    }
    // The side files belong to the damaged copy: they go with it, not into the new store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file_, sideAside = aside;
        side += suffix;
        sideAside += suffix;
        if (std::filesystem::exists(std::filesystem::symlink_status(side, ec))) {
            std::filesystem::rename(side, sideAside, ec);
            // A journal left under the old name could be applied to the new database, so one that
            // cannot be moved is deleted.
            if (ec) std::filesystem::remove(side, ec);
        }
    }
    setAside_ = aside;
    Debug::LogError("Preference store: " + file_.string() +
                    (why == Outcome::Foreign ? " is foreign (" : " is damaged (") + reason + "); moved to " +
                    aside.string() + ", starting with defaults");
    return true;
}

// A value of another type gives the default without a warning. An integer too large for int is
// clamped by the ranged overload: 5000000000 reads as 2147483647.
int PlayerPrefsStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (std::get_if<std::int64_t>(&it->second)) return GetInt(key, def, INT_MIN, INT_MAX);
    return def;
}

// Expects lo <= hi. A stored 150 read with 0..100 gives 100 and one warning; the stored value is
// left alone, and the default is returned without being checked against the range.
int PlayerPrefsStore::GetInt(const std::string& key, int def, int lo, int hi) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::int64_t* v = std::get_if<std::int64_t>(&it->second);
    if (!v) {
        WarnOnce(key, std::string("is ") + (std::holds_alternative<float>(it->second) ? "a float" : "a text") +
                          ", not an integer; read as " + std::to_string(def));
        return def;
    }
    if (*v >= lo && *v <= hi) return static_cast<int>(*v);
    const int nearest = *v < lo ? lo : hi;
    WarnOnce(key, std::to_string(*v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; read as " +
                      std::to_string(nearest));
    return nearest;
}

float PlayerPrefsStore::GetFloat(const std::string& key, float def, float lo, float hi) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    // NaN fails both range comparisons and would otherwise come out as hi. An integer is not
    // converted to a float here; it counts as the wrong type.
    if (!v || std::isnan(*v)) {
        WarnOnce(key, std::string("is ") +
                          (v                                                  ? "not a number"
                           : std::holds_alternative<std::int64_t>(it->second) ? "an integer, not a float"
                                                                              : "a text, not a number") +
                          "; read as " + std::to_string(def));
        return def;
    }
    if (*v >= lo && *v <= hi) return *v;
    const float nearest = *v < lo ? lo : hi;
    WarnOnce(key, std::to_string(*v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; read as " +
                      std::to_string(nearest));
    return nearest;
}

// One warning per key, whatever its cause, until the key is set or deleted, which allows a new
// one.
void PlayerPrefsStore::WarnOnce(const std::string& key, const std::string& what) const {
    if (!warned_.insert(key).second) return;
    Debug::LogWarning("Preference store: the saved value of '" + key + "' " + what);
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

// Every typed setter ends here. The new value replaces the old one whatever its type, and readers
// see it at once, before any save.
void PlayerPrefsStore::Set(const std::string& key, Value v) {
    values_[key] = std::move(v);
    dirty_.insert(key);
    warned_.erase(key);
}
void PlayerPrefsStore::SetInt(const std::string& key, int v) { Set(key, static_cast<std::int64_t>(v)); }
void PlayerPrefsStore::SetFloat(const std::string& key, float v) { Set(key, v); }
void PlayerPrefsStore::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool PlayerPrefsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

// Returns a copy, and lets a caller tell a missing key from one that holds the default.
std::optional<PlayerPrefsStore::Value> PlayerPrefsStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void PlayerPrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    // A dirty key with no value in the map is how Save knows to delete its row.
    dirty_.insert(key);
    warned_.erase(key);
}

void PlayerPrefsStore::DeleteAll() {
    values_.clear();
    // Emptying the whole table covers the earlier changes, so they are forgotten. Keys set
    // afterwards become dirty again and are written after the table is emptied, in the same
    // transaction.
    dirty_.clear();
    warned_.clear();
    clearAll_ = true;
}

void PlayerPrefsStore::Commit() {
    if (groups_ > 0) {
        commitHeld_ = true;
        return;
    }
    Save();
}

// Only the last open group saves, and only if a commit was asked for meanwhile. A failed save
// leaves its changes dirty for the next one.
PlayerPrefsStore::Group::~Group() {
    if (--s_.groups_ > 0 || !s_.commitHeld_) return;
    s_.commitHeld_ = false;
    s_.Save();
}

// Writes at once, even inside a group. Either all pending changes are committed or none are, and
// they stay pending after a failure so that a later call can retry them.
bool PlayerPrefsStore::Save() {
    if (readOnly_) return false;
    if (!db_ || (dirty_.empty() && !clearAll_)) return true;
    if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
    // The table is emptied before any key is written, or the new values would go with the old.
    bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs");
    sqlite3_stmt* up = nullptr;
    sqlite3_stmt* del = nullptr;
    ok = ok && sqlite3_prepare_v2(db_,
                                  "INSERT INTO prefs(key,type,value) VALUES(?1,?2,?3) "
                                  "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value",
                                  -1, &up, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto v = values_.find(key);
        sqlite3_stmt* st = v == values_.end() ? del : up;
        // A statement that has been stepped must be reset before it can be bound again; both are
        // reused across keys.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v != values_.end()) {
            if (auto* i = std::get_if<std::int64_t>(&v->second)) {
                sqlite3_bind_int(st, 2, kTypeInt);
                sqlite3_bind_int64(st, 3, *i);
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
    // Finalizing accepts null, so this also serves when a statement was never prepared.
    sqlite3_finalize(up);
    sqlite3_finalize(del);
    if (ok && Exec(db_, "COMMIT")) {
        // Forgotten only once the commit has succeeded.
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    // Logged before the rollback, which would replace SQLite's message.
    Debug::LogError(std::string("Preference store: saving to ") + file_.string() + " failed: " + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
}

namespace PlayerPrefs {
namespace {
// Looked up on each call, not kept, so these functions follow whichever engine is current.
PlayerPrefsStore& S() { return Engine::Current().prefs(); }
}  // namespace
int GetInt(const std::string& k, int d) { return S().GetInt(k, d); }
float GetFloat(const std::string& k, float d) { return S().GetFloat(k, d); }
int GetInt(const std::string& k, int d, int lo, int hi) { return S().GetInt(k, d, lo, hi); }
float GetFloat(const std::string& k, float d, float lo, float hi) { return S().GetFloat(k, d, lo, hi); }
std::string GetString(const std::string& k, const std::string& d) { return S().GetString(k, d); }
void SetInt(const std::string& k, int v) { S().SetInt(k, v); }
void SetFloat(const std::string& k, float v) { S().SetFloat(k, v); }
void SetString(const std::string& k, const std::string& v) { S().SetString(k, v); }
bool HasKey(const std::string& k) { return S().HasKey(k); }
void DeleteKey(const std::string& k) { S().DeleteKey(k); }
void DeleteAll() { S().DeleteAll(); }
// The result is dropped: a failed write shows only in the log, and a read-only store refuses
// without a new message.
void Save() { S().Save(); }
void Commit() { S().Commit(); }
}  // namespace PlayerPrefs

}  // namespace engine
