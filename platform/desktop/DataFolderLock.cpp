#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0600);
    if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | flags);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) release();
    if (fd_ < 0) return true;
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

void DataFolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace bw
