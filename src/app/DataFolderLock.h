// Ownership of a data folder for one run: an exclusive lock on <folder>/.lock, held until the
// object goes away (or the process ends, however it ends). Two copies of the game on one folder
// would each keep the values they read at start and overwrite each other's flushes, so the
// second one is refused instead.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace app {

class DataFolderLock {
public:
    enum class Result { Acquired, HeldByAnother, ReadOnly, Unavailable };

    // Creates the folder when missing. Acquired: `lock` holds it. HeldByAnother: a running
    // process holds it. ReadOnly: the folder is there but this run may not write to it (a run
    // that writes nothing needs no lock). Unavailable: the lock file cannot be made (`error`
    // says why).
    static Result Acquire(const std::filesystem::path& folder, std::unique_ptr<DataFolderLock>& lock,
                          std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace app
