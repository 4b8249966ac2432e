// The key-value preference store: integers, floats and strings, typed like the platform's
// (reading an integer key that holds a float gives the default). Writes are visible to reads at
// once and stay in memory until Save(); each Save() is one SQLite transaction. A damaged or
// foreign file is moved aside under a name of its own, with an error line, and play goes on with
// defaults; a file that cannot be opened, read or created (no permission, disk full, in use) is
// left where it is and this run keeps its preferences in memory, with an error line saying what
// failed.
#pragma once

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
    using Value = std::variant<int, float, std::string>;

    // An empty folder keeps everything in memory (tests); otherwise the store file is
    // <dataDir>/prefs.sqlite, created with its folder when missing. `applicationId` marks the
    // files of this application, so another program's SQLite database is not taken for a store;
    // a folder without one is refused with an error line (memory only).
    PlayerPrefsStore(std::filesystem::path dataDir, std::string applicationId);
    ~PlayerPrefsStore();
    PlayerPrefsStore(const PlayerPrefsStore&) = delete;
    PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    // The value as stored, whatever its type; empty when the key is not set.
    std::optional<Value> Find(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the changes since the last save in one transaction. False (with an error line)
    // when the file cannot be written; the changes stay pending for the next try.
    bool Save();

    const std::filesystem::path& filePath() const { return file_; }
    bool persistent() const { return db_ != nullptr; }
    // Where a damaged file was moved, if one was found at open.
    const std::optional<std::filesystem::path>& setAsidePath() const { return setAside_; }

private:
    // How opening went: what failed decides whether the file is set aside or left alone.
    enum class Outcome { Ok, Damaged, Foreign, InUse, Failed };
    struct Opened {
        Outcome outcome = Outcome::Ok;
        std::string reason;  // what failed, for the log
    };
    Opened OpenAndLoad();
    Opened Load();
    Opened Failure(const std::string& what) const;
    bool SetAside(Outcome why, const std::string& reason);
    void KeepInMemory(const std::string& message);
    void Set(const std::string& key, Value v);

    std::filesystem::path file_;
    std::string appId_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool clearAll_ = false;
    std::optional<std::filesystem::path> setAside_;
};

// The static facade over the running engine's store.
namespace PlayerPrefs {
int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");
void SetInt(const std::string& key, int v);
void SetFloat(const std::string& key, float v);
void SetString(const std::string& key, const std::string& v);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
