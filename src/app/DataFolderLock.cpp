#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace app {

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder,
                                               std::unique_ptr<DataFolderLock>& lock, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder: " + ec.message();
        return Result::Unavailable;
    }
    const std::filesystem::path file = folder / ".lock";
    // Close-on-exec: a program the game starts (a browser) must not keep the folder locked.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) && ::access(folder.c_str(), W_OK) != 0)
        return Result::ReadOnly;
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    // flock is released by the kernel when the process ends, even by kill -9: no stale locks.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldByAnother;
        error = "cannot lock " + file.string() + ": " + std::strerror(err);
        return Result::Unavailable;
    }
    // The owner's process id, for whoever wonders which copy holds the folder.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) < 0) {
        // Only informative; the lock itself is what counts.
    }
    lock.reset(new DataFolderLock(fd));
    return Result::Acquired;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace app
