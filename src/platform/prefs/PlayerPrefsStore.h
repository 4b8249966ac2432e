// The key-value preference store: integers, floats and strings, typed like the platform's
// (reading an integer key that holds a float gives the default). Writes are visible to reads at
// once and stay in memory until Save(); each Save() is one SQLite transaction. Commit() is the
// save of a change that must survive a crash: at once, or when the outermost open Group closes
// (the engine holds one around each frame and each pointer event, so what one handler changes
// lands in one transaction before the frame is drawn).
//
// Integers are read back at the width they were stored with (64 bits in the file); the ranged
// reads keep a value within the bounds its reader gives, reading a stored value outside them as
// the nearest bound and a value of another type as the default, each with one warning line
// naming the key.
//
// A damaged or foreign file is moved aside under a name of its own, with an error line, and play
// goes on with defaults; a file that cannot be opened, read or created (no permission, disk full,
// in use) is left where it is and this run keeps its preferences in memory, with an error line
// saying what failed. In a read-only data folder the saved values are read and every save is
// refused (one error line at open); nothing in the folder is moved or written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class PlayerPrefsStore {
public:
    using Value = std::variant<std::int64_t, float, std::string>;

    // An empty folder keeps everything in memory (tests); otherwise the store file is
    // <dataDir>/prefs.sqlite, created with its folder when missing. `applicationId` marks the
    // files of this application, so another program's SQLite database is not taken for a store;
    // a folder without one is refused with an error line (memory only).
    PlayerPrefsStore(std::filesystem::path dataDir, std::string applicationId);
    ~PlayerPrefsStore();
    PlayerPrefsStore(const PlayerPrefsStore&) = delete;
    PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

    // An integer stored wider than an int is read as the nearest int, with one warning.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    // Within lo..hi (def must be too): a stored integer outside is read as the nearest bound, a
    // value of another type (or a float that is not a number) as `def`; one warning line per key
    // until the key is written again.
    int GetInt(const std::string& key, int def, int lo, int hi) const;
    float GetFloat(const std::string& key, float def, float lo, float hi) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    // The value as stored, whatever its type; empty when the key is not set.
    std::optional<Value> Find(const std::string& key) const;
    // Every key with its value, in key order (state digests and dumps).
    const std::map<std::string, Value>& values() const { return values_; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the changes since the last save in one transaction. False (with an error line)
    // when the file cannot be written; the changes stay pending for the next try. False without
    // a line in a read-only folder (said once at open).
    bool Save();
    // Save() now, or when the outermost open group closes.
    void Commit();
    // Holds Commit()s back until it goes away; groups nest. Main thread only.
    class Group {
    public:
        explicit Group(PlayerPrefsStore& s) : s_(s) { ++s_.groups_; }
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        PlayerPrefsStore& s_;
    };

    const std::filesystem::path& filePath() const { return file_; }
    bool persistent() const { return db_ != nullptr; }
    // The data folder (or the file) cannot be written: values were read, saves are refused.
    bool readOnly() const { return readOnly_; }
    // Where a damaged file was moved, if one was found at open.
    const std::optional<std::filesystem::path>& setAsidePath() const { return setAside_; }

private:
    // How opening went: what failed decides whether the file is set aside or left alone.
    enum class Outcome { Ok, Damaged, Foreign, InUse, Failed };
    struct Opened {
        Outcome outcome = Outcome::Ok;
        std::string reason;  // what failed, for the log
    };
    Opened OpenAndLoad(bool readOnly);
    Opened Load();
    Opened Failure(const std::string& what) const;
    bool SetAside(Outcome why, const std::string& reason);
    void KeepInMemory(const std::string& message);
    void Set(const std::string& key, Value v);
    // Logs `what` about `key` unless it was said since the key was last written.
    void WarnOnce(const std::string& key, const std::string& what) const;

    std::filesystem::path file_;
    std::string appId_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool clearAll_ = false;
    bool readOnly_ = false;
    int groups_ = 0;
    bool commitHeld_ = false;               // a Commit() waits for the outermost group
    mutable std::set<std::string> warned_;  // keys whose bad saved value was reported
    std::optional<std::filesystem::path> setAside_;
};

// The static facade over the running engine's store.
namespace PlayerPrefs {
int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
int GetInt(const std::string& key, int def, int lo, int hi);
float GetFloat(const std::string& key, float def, float lo, float hi);
std::string GetString(const std::string& key, const std::string& def = "");
void SetInt(const std::string& key, int v);
void SetFloat(const std::string& key, float v);
void SetString(const std::string& key, const std::string& v);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
void Save();
void Commit();
}  // namespace PlayerPrefs

}  // namespace engine
