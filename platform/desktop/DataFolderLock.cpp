#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Log.h"
#include "platform/PlainFile.h"

namespace bw {

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
    release();
    std::string path;
    for (size_t i = 0; i <= folder.size(); ++i) {  // mkdir -p
        if ((i == folder.size() || folder[i] == '/') && !path.empty()) ::mkdir(path.c_str(), 0700);
        if (i < folder.size()) path += folder[i];
    }
    std::string file = folder;
    if (file.empty() || file.back() != '/') file += '/';
    file += kFileName;
    // Not through a link (it could lead anywhere), and only a plain file (a pipe would hold
    // the launch).
    OpenedFile lock = openPlainFile(file, O_RDWR | O_CREAT | O_NOFOLLOW);
    if (lock.fd < 0 && !lock.notPlain) lock = openPlainFile(file, O_RDONLY | O_NOFOLLOW);
    fd_ = lock.fd;
    const char* reason = lock.notPlain ? "not a plain file" : std::strerror(lock.error);
    if (fd_ < 0) {
        platformLog(LogLevel::Warn, "desktop",
                    "cannot open the lock %s (%s): a second game on this data folder would not "
                    "be refused",
                    file.c_str(), reason);
        return true;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int why = errno;
    release();
    if (why == EWOULDBLOCK) {
        error = "another bramblewick is already running on the data folder " + folder +
                " (it holds " + file + "); close it first, or give this one its own --data-dir";
    } else {
        error = "cannot lock the data folder " + folder + ": " + std::strerror(why);
    }
    return false;
}

namespace {

bool ownName(const std::string& name) {
    // The store (and its journals and set-aside copies), the kept window size, the board's kept
    // picture and the lock, each with the files written beside it on the way.
    for (const char* own :
         {"store.sqlite", "window-size", "board-picture", DataFolderLock::kFileName})
        if (name.rfind(own, 0) == 0) return true;
    return false;
}

}  // namespace

bool isDataFolderFile(const std::string& folder, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Links resolved, so a link to the store is the store.
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    const fs::path home = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (target.parent_path() == home && ownName(target.filename().string())) return true;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(home, error)) {
        struct stat own {};
        if (ownName(entry.path().filename().string()) && ::stat(entry.path().c_str(), &own) == 0 &&
            own.st_dev == file.st_dev && own.st_ino == file.st_ino)
            return true;  // another name (a hard link) of one of them
    }
    return false;
}

void DataFolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace bw
