/*
 * Holds an exclusive lock on a companion file for as long as its descriptor stays open. take()
 * makes the folder, opens the file, locks it without waiting and records the process id; the
 * descriptor then belongs to the StoreLock, whose destructor closes it. The file itself remains on
 * disk, so its presence means nothing: only the lock does.
 */
#include "platform/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace platform {

StoreLock::TakeResult StoreLock::take(const std::string& storePath) {
    TakeResult result;
    const std::string path = storePath + ".lock";
    // Taken before the store is opened, which makes the store's folder: on a first start that
    // folder does not exist yet.
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            result.error = "cannot create folder '" + folder.string() + "' for store file '" + storePath + "': " + ec.message();
            return result;
        }
    }
    // Opened without O_TRUNC because the lock is not held yet: truncating here would wipe the
    // holder's process id. O_CLOEXEC keeps a program the game executes from inheriting the
    // descriptor and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = "cannot open lock file '" + path + "': " + std::strerror(errno);
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may overwrite errno.
        const int why = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (why == EWOULDBLOCK) {
            std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            // The file may be empty if the holder has not written its id yet. Only plain digits
            // are shown: "4242\n" becomes "(process 4242)".
            const bool number = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
            result.error = "another game is running on store file '" + storePath + "'" +
                           (number ? " (process " + holder + ")" : std::string()) +
                           "; close it first, or give this one its own --store";
        } else {
            result.error = "cannot lock '" + path + "': " + std::strerror(why);
        }
        return result;
    }
    // The holder's process id, for the message another game shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or "123\n" written over "98765\n" would leave "123\n5\n". A failure is
    // ignored because the id only serves the message.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    result.lock.reset(new StoreLock(fd));
    return result;
}

StoreLock::~StoreLock() { ::close(fd_); }

}  // namespace platform
