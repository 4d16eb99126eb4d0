#include "platform/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileUtils.h"
#include "platform/PlainFile.h"

namespace bw {
namespace {

std::string pathOf(const std::string& name) {
    if (!FileUtils::isSafeRelativeName(name) || name.find('/') != std::string::npos) return "";
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    return folder.empty() ? "" : folder + name;
}

}  // namespace

int openDataFile(const std::string& name) {
    const std::string path = pathOf(name);
    return path.empty() ? -1 : openPlainFile(path, O_RDONLY | O_NOFOLLOW).fd;
}

bool readDataFile(int fd, void* out, size_t size) {
    auto* at = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

size_t dataFileSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
}

void closeDataFile(int fd) {
    if (fd >= 0) ::close(fd);
}

bool leavesRoomForTheStore(size_t size, uint64_t freeBytes) {
    return freeBytes >= kKeptFileSpareBytes && freeBytes - kKeptFileSpareBytes >= size;
}

bool writeDataFile(const std::string& name, const void* bytes, size_t size) {
    const std::string path = pathOf(name);
    if (path.empty()) return false;
    // The room is asked of the folder as an unprivileged user would have it (f_bavail).
    struct statvfs fs {};
    if (::statvfs(FileUtils::getInstance()->getWritablePath().c_str(), &fs) != 0 ||
        !leavesRoomForTheStore(size, uint64_t(fs.f_bavail) * fs.f_frsize))
        return false;
    return replaceFile(path, bytes, size) == 0;
}

void removeDataFile(const std::string& name) {
    const std::string path = pathOf(name);
    if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace bw
