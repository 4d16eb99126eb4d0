#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bw {

OpenedFile openPlainFile(const std::string& path, int flags, unsigned mode) {
    OpenedFile opened;
    opened.fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode_t(mode));
    if (opened.fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened.fd);
        opened.fd = -1;
        opened.notPlain = true;
    }
    return opened;
}

FileRead readPlainFile(const std::string& path, bool followLinks, size_t limit, std::string& text) {
    FileRead result;
    text.clear();
    const OpenedFile file = openPlainFile(path, O_RDONLY | (followLinks ? 0 : O_NOFOLLOW));
    if (file.fd < 0) {
        result.outcome = file.notPlain ? FileRead::NotPlain : FileRead::NotOpened;
        result.error = file.error;
        return result;
    }
    result.outcome = FileRead::Read;
    char buffer[65536];
    // One byte past the limit is asked for, to tell a file of exactly `limit` bytes from a longer
    // one.
    while (text.size() <= limit) {
        const size_t room = limit - text.size();
        const ssize_t got =
            ::read(file.fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.outcome = FileRead::ReadFailed;
            result.error = errno;
            break;
        }
        if (got == 0) break;
        text.append(buffer, size_t(got));
    }
    ::close(file.fd);
    if (result.outcome == FileRead::Read && text.size() > limit) {
        text.resize(limit);
        result.outcome = FileRead::TooLong;
    }
    return result;
}

int replaceFile(const std::string& path, const void* bytes, size_t size) {
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());  // a link left there is not followed: it goes
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const auto* at = static_cast<const char*>(bytes);
    size_t left = size;
    int error = 0;
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
        } else {
            at += n;
            left -= size_t(n);
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace bw
